#pragma once
// The city HUD. A stand-in so far: the fields the city reads and writes and the calls it makes.
#include <vector>

#include "engine/core/Comp.h"
#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "game/foundation/GameEnums.h"
#include "game/foundation/Records.h"
#include "game/gameui/MiniMapController.h"

namespace city {

class GameUIController : public eng::Comp {
    ENG_COMP(GameUIController, eng::Comp)
  public:
    static inline eng::Ref<GameUIController> instance;
    eng::Ref<eng::Node> fingerObj;  ///< the pointing finger
    eng::Ref<MiniMapController> minimapController;
    bool getOnCarBtnFlag = false;
    GAMEMODE gameMode = GAMEMODE::NORMAL;
    int taskIndex = 0;
    int rewardIndex = 0;
    const TaskInfo* curTaskInfo = nullptr;  ///< the mission running, or none
    int policeStarRedraws = 0;              ///< times the wanted stars were redrawn

    /// Lays the HUD out for the current mode.
    void InitUI();
    /// Redraws the wanted stars.
    void CheckPoliceLevel();
    static void reflect(eng::Reflect<GameUIController>& r);
    void onCreate() override;
    void onDestroyed() override;
};

}  // namespace city
