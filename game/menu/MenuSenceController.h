#pragma once
// The menu scene's root: the start-up order, the first frame's choice between the start menu and a store
// tab, the launch wait and the day roll-over, the switches between the start menu, the store and the
// character menu, the quit dialog, and the badge flags the pages share.
#include "engine/core/Comp.h"

namespace city {

class StartMenuController;
class StoreMenuController;
class TopLineController;
class CharacterMenuController;
class ExitUIController;
class GetItemPageController;
class MenuSenceVideoCheckUI;

class MenuSenceController : public eng::Comp {
    ENG_COMP(MenuSenceController, eng::Comp)

  public:
    /// The live menu root, or none (also once the menu scene is gone).
    static inline eng::Ref<MenuSenceController> instance;

    eng::Ref<eng::Node> menuSenceObj;
    eng::Ref<StartMenuController> startMenu;
    eng::Ref<StoreMenuController> storeMenu;
    eng::Ref<TopLineController> topLineUI;
    eng::Ref<CharacterMenuController> characterMenu;
    eng::Ref<ExitUIController> exitUI;
    eng::Ref<eng::Node> menuTutorialController;
    eng::Ref<GetItemPageController> getItemPage;
    eng::Ref<eng::Node> mainScreenParticle;

    bool storeFlag = false;
    bool loadEnterFlag = false;
    bool characterBtnSignal = false;
    bool achievementBtnSignal = false;
    bool collectingBtnSignal = false;
    bool packBtnSignal = false;
    bool handGunBtnSignal = false;
    bool handGunBtnNewSignal = false;
    bool machineGunBtnSignal = false;
    bool machineGunBtnNewSignal = false;
    bool carBtnSignal = false;
    bool carBtnNewSignal = false;

    /// Saved progress into the shared state, the outfit, the bar's amounts.
    void InitMenuSence();
    void OnChangeStore();
    void OnChangeCharacterMenu();
    void OnChangeStartMenu();
    /// Shows or hides the menu's figure and its disc (hidden behind the store, whose turntable shows the
    /// current item; shown again elsewhere with the turntable emptied).
    void ShowFigure(bool on);
    /// Opens the quit dialog and pushes its state.
    void OnEnableExitUI();
    /// Closes the quit dialog and pops.
    void OnDisableExitUI();
    /// End of the launch wait: the host's loading screen goes, then the first entry's day roll-over.
    void DelayDisableFakeLoading();
    /// The later entries' day roll-over.
    void CheckLastDay();
    /// The day test: a new day draws new daily tasks and re-arms the bonus badge, and on the first entry of
    /// a process also re-opens the city's video offers; otherwise the saved tasks are resumed.
    void RunDayTest(bool firstEntry);
    /// Creates the reward dialog of a finished video under the bar's rechargeRoot; null when it cannot load.
    MenuSenceVideoCheckUI* OpenVideoDialog(bool cashFlag);
    /// Sets (never clears) the character, achievement and collection badges.
    void InitSignal();
    void DisactiveStartMenu();
    void DisactiveStoreMenu();
    void DisactiveChacterMenu();

    static void reflect(eng::Reflect<MenuSenceController>& r);
    void onCreate() override;
    void onStart() override;
    void onDestroyed() override;
    void onFocus(bool focused) override;

  private:
    void PlaceBarButtons(eng::Node* backButton);
    static void Reactivate(eng::Node* menu);
};

}  // namespace city
