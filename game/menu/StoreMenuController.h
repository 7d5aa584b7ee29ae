#pragma once
// The store's shell: five tabs with one page each, a back button, the 1.1 s lock after each switch, the
// page stack kept in step with the shown tab, and the tab dots.
#include <vector>

#include "engine/core/Comp.h"
#include "game/foundation/GameEnums.h"

namespace eng {
class TapListener;
class CheckToggle;
}  // namespace eng

namespace city {

class WeaponPageController;

class StoreMenuController : public eng::Comp {
    ENG_COMP(StoreMenuController, eng::Comp)

  public:
    eng::Ref<eng::Node> storeMenuObj;
    eng::Ref<eng::TapListener> backBtn;
    eng::Ref<eng::TapListener> machineGunBtn;
    eng::Ref<eng::TapListener> carBtn;
    eng::Ref<eng::TapListener> handGunBtn;
    eng::Ref<eng::TapListener> saleBtn;
    eng::Ref<eng::TapListener> suppliesBtn;
    /// The tab bar's toggles: packs, hand guns, machine guns, vehicles, supplies.
    std::vector<eng::Ref<eng::CheckToggle>> bottomLineUIBtn;
    eng::Ref<eng::Node> bottomLine;
    eng::Ref<eng::Node> shopPageRoot;
    /// The tab opened when the store is next enabled.
    MENUUISTATE prePage = MENUUISTATE::HANDGUNPAGE;
    eng::Ref<WeaponPageController> prePageController;
    eng::Ref<WeaponPageController> curPageController;
    eng::Ref<WeaponPageController> machineGunPageController;
    eng::Ref<WeaponPageController> handGunPageController;
    eng::Ref<WeaponPageController> carPageController;
    eng::Ref<WeaponPageController> packPageController;
    eng::Ref<WeaponPageController> supplyPageController;
    eng::Ref<eng::Node> bootomLineLight;
    /// Tabs and back accept taps.
    bool enableBtnFlag = true;
    eng::Ref<eng::Node> packBtnSignal;
    eng::Ref<eng::Node> handGunBtnSignal;
    eng::Ref<eng::Node> machineGunBtnSignal;
    eng::Ref<eng::Node> carBtnSignal;
    eng::Ref<eng::Node> handGunBtnNewSignal;
    eng::Ref<eng::Node> machineGunBtnNewSignal;
    eng::Ref<eng::Node> carBtnNewSignal;
    eng::Ref<eng::Node> gunBackParticle;
    /// Back accepts taps (1.1 s after opening).
    bool backEnableFlag = false;
    /// A tab switch asks the late step to lock the tab toggles.
    bool tempDisableFlag = false;

    /// Refreshes the tab dots from the menu root's flags.
    void CheckSignal();
    /// Leaves the store for the start menu.
    void OnClickBackBtn(eng::Node* clicked);
    void OnClickSaleBtn(eng::Node* clicked);
    void OnClickHandGunBtn(eng::Node* clicked);
    void OnClickMachineGunBtn(eng::Node* clicked);
    void OnClickCarBtn(eng::Node* clicked);
    void OnClickSuppliesBtn(eng::Node* clicked);
    void EnableBack();
    void EnableBtn();
    void DisablePrePage();
    void TempDisableBtn();
    void TempEnableBtn();
    /// Turns the five page objects off.
    void DisActiveController();
    /// Binds the back button and the tabs.
    void Init();

    static void reflect(eng::Reflect<StoreMenuController>& r);
    void onStart() override;
    void onEnabled() override;
    void onDisabled() override;
    void onLateFrame() override;

  private:
    void SwitchTab(MENUUISTATE s, const eng::Ref<WeaponPageController>& page, int toggle, bool tapped,
                   bool resetPos);
    bool bound_ = false;
};

}  // namespace city
