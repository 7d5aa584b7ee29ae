#pragma once
// The first-launch city tutorial. A stand-in so far: its instance, set only while it runs.
#include "engine/core/Comp.h"

namespace city {

class GameSenceTutorialController : public eng::Comp {
    ENG_COMP(GameSenceTutorialController, eng::Comp)
  public:
    static inline eng::Ref<GameSenceTutorialController> instance;

    void onCreate() override;
    void onDestroyed() override;
};

}  // namespace city
