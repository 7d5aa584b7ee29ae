#pragma once
// The guided progression: a saved counter names the next mission kind; while it is below its maximum the
// HUD shows a short label and the minimap routes to that kind's first mission.
#include <vector>

#include "engine/core/Comp.h"
#include "engine/core/Ref.h"
#include "game/foundation/Records.h"

namespace city {

class MiniMapController;

class GameStateController : public eng::Comp {
    ENG_COMP(GameStateController, eng::Comp)
  public:
    static constexpr int MAXSTATENUM = 8;      ///< guided progression done, returning player
    static constexpr int NEWMAXSTATENUM = 11;  ///< guided progression done, new user
    static inline eng::Ref<GameStateController> instance;

    eng::Ref<MiniMapController> minimapController;

    /// The guidance for the present state: label, route and target marker.
    void CheckGameState();
    /// One step on: saved, applied, and the result page's dialog flagged at the last step.
    void ChangeGameState();
    /// The mission list the guidance points at for a state (none: label hidden).
    static std::vector<TaskInfo>* GuidedList(int state, bool newUser);

    static void reflect(eng::Reflect<GameStateController>& r);
    void onCreate() override;
    void onDestroyed() override;
};

}  // namespace city
