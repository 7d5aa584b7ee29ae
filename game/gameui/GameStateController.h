#pragma once
// The guided progression. A stand-in so far: its two limits are real.
#include <vector>

#include "engine/core/Comp.h"
#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "game/foundation/GameEnums.h"
#include "game/foundation/Records.h"

namespace city {

class GameStateController : public eng::Comp {
    ENG_COMP(GameStateController, eng::Comp)
  public:
    static constexpr int MAXSTATENUM = 8;      ///< guided progression done, returning player
    static constexpr int NEWMAXSTATENUM = 11;  ///< guided progression done, new user
    static inline eng::Ref<GameStateController> instance;

    /// Runs the guided-progress check.
    void CheckGameState();
    static void reflect(eng::Reflect<GameStateController>& r);
    void onCreate() override;
    void onDestroyed() override;
};

}  // namespace city
