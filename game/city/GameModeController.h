#pragma once
// Base of every game mode: free roam, the ten missions and the empty mode of the first launch. The mode
// loop calls the three operations; all are empty here.
#include "engine/core/Comp.h"
#include "game/foundation/GameEnums.h"

namespace city {

class GameModeController : public eng::Comp {
    ENG_COMP(GameModeController, eng::Comp)
  public:
    GAMEMODE mode = GAMEMODE::EMPTY;  ///< the mode this component implements

    /// Once per frame while the mode is current.
    virtual void MyUpdate() {}
    /// When the mode becomes current; index is the mission within the mode's list.
    virtual void Reset(int index) { (void)index; }
    /// When the mode stops being current.
    virtual void Exit() {}
    /// True once the running mission has put up its result page (free roam never ends a run).
    virtual bool RunEnded() const { return false; }

    static void reflect(eng::Reflect<GameModeController>& r);
};

}  // namespace city
