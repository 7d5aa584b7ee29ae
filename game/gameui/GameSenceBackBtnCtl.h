#pragma once
// The city's page stack (the page on top and the pages below it) and the back key: the tutorial and
// fade guards, the host's interstitial and a running rewarded video, then one handler per page state.
#include "engine/core/Comp.h"
#include "game/foundation/GameEnums.h"
#include "game/foundation/ToolFunction.h"

namespace city {

class GameSenceBackBtnCtl : public eng::Comp {
    ENG_COMP(GameSenceBackBtnCtl, eng::Comp)

  public:
    /// The live page stack of the city, or none.
    static inline eng::Ref<GameSenceBackBtnCtl> instance;
    /// The back key acts only while the black picture's alpha is at most this.
    static constexpr float kOpaqueAlpha = 0.1f;

    /// The page now on top.
    GAMEUISTATE curState = GAMEUISTATE::NORMAL;
    /// The pages below it, most recent on top.
    MyStack<GAMEUISTATE> preState;

    /// Pushes curState, then shows newState.
    void ChangeGameUIState(GAMEUISTATE newState);
    /// Back to the page below (NORMAL when the history is empty).
    void PopGameUIState();
    /// Clears instance when it is this component; nothing calls it.
    void Destroy();

    /// The back key went up this frame: the guards, then the handler of curState.
    void OnBackKey();
    /// Calls the handler of state s (ADD and NONE: nothing).
    void Dispatch(GAMEUISTATE s);

    // One handler per page state, each the close action of its page; a page that is gone does nothing.
    virtual void NormalStateBack();
    virtual void PauseStateBack();
    virtual void SettingStateBack();
    virtual void TaskCheckStateBack();
    virtual void EndMissionStateBack();
    virtual void SlotStateBack();
    virtual void BuyCashStateBack();
    virtual void BuyGoldStateBack();
    virtual void MapStateBack();
    virtual void DeadStateBack();
    virtual void LevelUpStateBack();
    virtual void RatePageBack();
    virtual void BuyHartBack();
    virtual void BuyKitPageBack();

    void onCreate() override;
    void onDestroyed() override;
    void onFrame() override;
};

}  // namespace city
