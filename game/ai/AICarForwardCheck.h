#pragma once
// The trigger on a traffic car's nose: while anything but triggers, floors, ragdolls and dodge areas is
// inside, the driver's brake request stays set. It counts only what it saw enter, so a removal of anything
// else changes nothing and the count never goes below zero.
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "game/ai/DetectRoot.h"

namespace city {

class AIsystem_script;

class AICarForwardCheck : public DetectRoot {
    ENG_COMP(AICarForwardCheck, DetectRoot)
  public:
    eng::Ref<AIsystem_script> aiCar;
    int count = 0;  ///< colliders inside

    void Enter(eng::Node* obj);
    void Leave(eng::Node* obj);
    void RemoveDisappearObj(eng::Node* obj) override;

    static void reflect(eng::Reflect<AICarForwardCheck>& r);
    void onTriggerBegin(const eng::TriggerHit& h) override;
    void onTriggerEnd(const eng::TriggerHit& h) override;

  private:
    std::vector<const eng::Node*> inside_;
};

}  // namespace city
