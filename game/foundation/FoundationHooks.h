#pragma once
// Where the scene controllers above this library (the currency bar, the menu root and its page stack, the
// quit dialog, the video-reward dialogs, the HUD) plug in the calls the foundation makes into them. Each
// controller fills its slots when it starts and empties them when it goes; an empty slot means that
// controller is absent, and the call is skipped, as for a missing instance.
#include <functional>

#include "game/foundation/GameEnums.h"

namespace city {

struct FoundationHooks {
    /// TopLineController.instance.RefreshCash / RefreshGold.
    static inline std::function<void()> refreshCash;
    static inline std::function<void()> refreshGold;
    /// TopLineController.instance: CheckCashAdsBtn (true) or CheckAdsBtn (false).
    static inline std::function<void(bool cash)> refreshVideoButton;
    /// MenuSenceBackBtnCtl.instance.curState, when the menu's page stack exists.
    static inline std::function<MENUUISTATE()> menuPageState;
    /// ExitUIController.Reset(showADFlag) on the menu's quit dialog.
    static inline std::function<void(bool showAd)> resetExitDialog;
    /// With MenuSenceController.instance live: create "UI/MenuVideo" under the bar's rechargeRoot and Reset
    /// it.
    static inline std::function<void(bool cashFlag)> openMenuVideoDialog;
    /// With the city HUD live: create "UI/GameVideo" under its uiRoot and Reset it.
    static inline std::function<void(VIDEOTYPE type)> openCityVideoDialog;

    /// Empties every slot (tests).
    static void clear() {
        refreshCash = nullptr;
        refreshGold = nullptr;
        refreshVideoButton = nullptr;
        menuPageState = nullptr;
        resetExitDialog = nullptr;
        openMenuVideoDialog = nullptr;
        openCityVideoDialog = nullptr;
    }
};

}  // namespace city
