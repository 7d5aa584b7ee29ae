#pragma once
// Base of the trigger sensors on an NPC template.
#include "engine/core/Comp.h"

namespace eng {
class Node;
}

namespace city {

class DetectRoot : public eng::Comp {
    ENG_COMP(DetectRoot, eng::Comp)
  public:
    /// An object inside the sensor is going away (put back in its pool): forget it.
    virtual void RemoveDisappearObj(eng::Node* obj);
    static void reflect(eng::Reflect<DetectRoot>& r);
};

}  // namespace city
