#pragma once
// The menu's page stack (the page on top and the pages below it) and the back key: one handler per page
// state, behind the guards for the menu tutorial, the host's interstitial and a running rewarded video.
#include <string>

#include "engine/core/Comp.h"
#include "game/foundation/GameEnums.h"
#include "game/foundation/ToolFunction.h"

namespace city {

class MenuSenceBackBtnCtl : public eng::Comp {
    ENG_COMP(MenuSenceBackBtnCtl, eng::Comp)

  public:
    /// The live page stack of the menu, or none.
    static inline eng::Ref<MenuSenceBackBtnCtl> instance;

    /// The page now on top.
    MENUUISTATE curState = MENUUISTATE::MAINPAGE;
    /// The pages below it, most recent on top.
    MyStack<MENUUISTATE> preState;

    /// "menu page <state>, history <n>" of the live stack, or "" when there is none (run summaries).
    static std::string Describe();
    /// Pushes curState, then shows newState.
    void ChangeMenuUIState(MENUUISTATE newState);
    /// Back to the page below (MAINPAGE when the history is empty).
    void PopMenuUIState();

    /// The back key: the three guards, then the handler of curState.
    void OnBackKey();
    /// Calls the handler of state s.
    void Dispatch(MENUUISTATE s);

    // One handler per page state; a handler whose page is gone does nothing.
    virtual void MainPageBack();
    virtual void SettingPageBack();
    virtual void DailyBounsePageBack();
    virtual void CharacterPageBack();
    virtual void AchievementPageBack();
    virtual void CollectingPageBack();
    virtual void PacksPageBack();
    virtual void HandGunPageBack();
    virtual void MachineGunPageBack();
    virtual void VechiclesPageBack();
    virtual void ItemsPageBack();
    virtual void BuyCashPageBack();
    virtual void BuyGoldPageBack();
    virtual void SalePageBack();
    virtual void ExitPageBack();
    virtual void ClaimPageBack();
    virtual void DailyTaskPageBack();
    virtual void BuyHartPageBack();
    /// Hides the host's interstitial.
    virtual void ADPageBack();

    void onCreate() override;
    void onDestroyed() override;
    void onFrame() override;

  private:
    void StorePageBack();
    void CharacterMenuBack();
};

}  // namespace city
