#pragma once
// The start menu: Play (the city, or the hearts page with no heart left), the buttons to the store, the
// character menu, settings, the daily bonus and tasks, the sale offer and more games; the hearts counter,
// the offer countdown and the badges.
#include <string>

#include "engine/core/Comp.h"

namespace eng {
class TapListener;
class TextWidget;
}  // namespace eng

namespace city {

class DailyTaskController;

class StartMenuController : public eng::Comp {
    ENG_COMP(StartMenuController, eng::Comp)

  public:
    eng::Ref<eng::Node> startMenuObj;
    eng::Ref<eng::Node> startBackGroundObj;
    eng::Ref<eng::TapListener> playBtn;
    eng::Ref<eng::TapListener> moreGameBtn;
    eng::Ref<eng::TapListener> storeBtn;
    eng::Ref<eng::TapListener> characterBtn;
    eng::Ref<eng::TapListener> settingBtn;
    eng::Ref<eng::TapListener> dailyBounsBtn;
    eng::Ref<eng::TapListener> saleBtn;
    eng::Ref<eng::TapListener> dailyTaskBtn;
    eng::Ref<eng::Node> storeBtnSignal;
    eng::Ref<eng::Node> storeBtnNewSignal;
    eng::Ref<eng::Node> characterBtnSignal;
    eng::Ref<eng::Node> moreGamesBtnSignal;
    eng::Ref<eng::Node> dailyTaskSignal;
    eng::Ref<eng::Node> dailyBonuseSignal;
    eng::Ref<eng::Node> saleRoot;
    eng::Ref<eng::TextWidget> remainTimeLabel;
    eng::Ref<eng::Node> dailyBounseDisableObj;
    eng::Ref<DailyTaskController> dailyTaskPage;
    eng::Ref<eng::TextWidget> hartCountLabel;
    eng::Ref<eng::TextWidget> hartCountTimeLabel;

    int remainHartTime = 0;
    int min = 0;
    int sec = 0;
    std::string temp;
    float counttt = 1.f;
    float countHartTime = 0.f;

    /// Refreshes every badge.
    void CheckSignal();
    /// Refreshes the daily-bonus badge alone.
    void CheckDailyBounseSignal();
    /// Counts the regained hearts in and writes the hearts and the time to the next one.
    void ResetHartLabel();
    /// "mm:ss" of a count of seconds, clamped to the refill period.
    static std::string ChangeSecToMin(int seconds);

    void OnClickPlayBtn(eng::Node* clicked);
    void OnClickStoreBtn(eng::Node* clicked);
    void OnClickCharacterBtn(eng::Node* clicked);
    void OnClickSettingBtn(eng::Node* clicked);
    void OnClickMoreGameBtn(eng::Node* clicked);
    void OnClickDailyBonusBtn(eng::Node* clicked);
    void OnClickDailyTaskBtn(eng::Node* clicked);
    void OnClickSaleBtn(eng::Node* clicked);
    void OnClickRateBtn(eng::Node* clicked);
    /// Timer target: hides the "bonus not available" label.
    void DelayDisableDailyBounseLabel();

    static void reflect(eng::Reflect<StartMenuController>& r);
    void onCreate() override;
    void onEnabled() override;
    void onDisabled() override;
    void onFrame() override;
};

}  // namespace city
