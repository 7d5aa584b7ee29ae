#pragma once
// A test aid: sets the stop flag of a road's point 1.
#include "engine/core/Comp.h"
#include "engine/core/Ref.h"
#include "game/city/RoadInfo.h"

namespace city {

class testProfb : public eng::Comp {
    ENG_COMP(testProfb, eng::Comp)
  public:
    eng::Ref<RoadInfo> road;
    bool flag = false;
    bool runFlag = false;

    void onFrame() override;

    static void reflect(eng::Reflect<testProfb>& r);
};

}  // namespace city
