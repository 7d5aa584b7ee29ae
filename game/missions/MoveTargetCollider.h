#pragma once
// The tutorial's marked point: the player stepping in ends the walking step once.
#include "engine/core/Comp.h"
#include "engine/core/Ref.h"

namespace city {

class GameSenceTutorialController;

class MoveTargetCollider : public eng::Comp {
    ENG_COMP(MoveTargetCollider, eng::Comp)
  public:
    eng::Ref<GameSenceTutorialController> tutorialController;

    static void reflect(eng::Reflect<MoveTargetCollider>& r);
    void onTriggerBegin(const eng::TriggerHit& hit) override;
};

}  // namespace city
