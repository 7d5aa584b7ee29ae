/*
 * Pays the daily bonus when the page first runs and shows how far the week has come. Init asks the
 * host for the due day; a valid one is stored, paid in gold or cash and reported back, and its
 * mark appears half a second later through DelayPlayAnima. With nothing due, the saved day's mark
 * is shown at once. The back button destroys the page, pops the menu state and restores the start
 * menu.
 */
#include "game/menu/DailyBonusController.h"

#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/ui/TapListener.h"
#include "engine/ui/TweenScale.h"
#include "game/foundation/AudioController.h"
#include "game/foundation/GlobalInf.h"
#include "game/foundation/Platform.h"
#include "game/foundation/StoreDateController.h"
#include "game/menu/MenuNodes.h"
#include "game/menu/MenuSenceBackBtnCtl.h"
#include "game/menu/MenuSenceController.h"
#include "game/menu/StartMenuController.h"
#include "game/menu/StoreWidgets.h"

namespace city {

namespace {
bool isDay(int d) {
    return d >= 0 && d < DailyBonusController::kDays;
}
// Gives null for a day beyond the list, so a list with fewer than seven marks is not read out of
// range.
eng::Node* entry(const std::vector<eng::Ref<eng::Node>>& marks, int d) {
    return d >= 0 && static_cast<size_t>(d) < marks.size() ? marks[static_cast<size_t>(d)].get() : nullptr;
}
}  // namespace

// Init schedules DelayPlayAnima by this registered name, so the two strings must stay the same.
void DailyBonusController::reflect(eng::Reflect<DailyBonusController>& r) {
    r.field("todayLabel", &DailyBonusController::todayLabel)
        .field("claimedLabel", &DailyBonusController::claimedLabel)
        .field("bounseMoney", &DailyBonusController::bounseMoney)
        .field("backBtn", &DailyBonusController::backBtn)
        .method("DelayPlayAnima", &DailyBonusController::DelayPlayAnima);
}

// The first page created keeps the slot; a second one leaves it alone and, by the check in
// onDestroyed, does not clear it either.
void DailyBonusController::onCreate() {
    if (!instance) instance = this;
}

void DailyBonusController::onDestroyed() {
    if (instance.get() == this) instance = nullptr;
}

void DailyBonusController::onStart() {
    Init();
}

void DailyBonusController::Init() {
    if (auto* stack = MenuSenceBackBtnCtl::instance.get())
        stack->ChangeMenuUIState(MENUUISTATE::DAILYBOUNSEPAGE);
    tempDailyBounseDay = Platform::getDailyBonusDay();
    // A day outside the cycle is nothing due (host) or the first day (saved).
    if (!isDay(tempDailyBounseDay)) tempDailyBounseDay = -1;
    dailyBounseDay = StoreDateController::GetPrefInt("dailyBounseDay", 0);
    if (!isDay(dailyBounseDay)) dailyBounseDay = 0;
    firstOpenFlag = false;
    for (auto& m : todayLabel) menu::setActive(m, false);
    if (tempDailyBounseDay == -1) {
        menu::setActive(entry(todayLabel, dailyBounseDay), true);
    } else {
        // The due day replaces the saved one, so a later opening with nothing due still marks the
        // right day.
        dailyBounseDay = tempDailyBounseDay;
        StoreDateController::SetPrefInt("dailyBounseDay", dailyBounseDay);
        Platform::flurryEvent_onDailyBonus(dailyBounseDay);
        const int money = store::at(bounseMoney, dailyBounseDay);
        // The day picks the currency as well as the amount: with the default table, day 1 adds 2
        // gold and day 3 adds 600 cash. The balance and the lifetime total are raised and saved
        // separately.
        if (GoldDay(dailyBounseDay)) {
            GlobalInf::gold = store::addCapped(GlobalInf::gold, money);
            StoreDateController::SetGold();
            GlobalInf::totalGoldEarned = store::addCapped(GlobalInf::totalGoldEarned, money);
            StoreDateController::SetTotalGoldEarned();
        } else {
            GlobalInf::cash = store::addCapped(GlobalInf::cash, money);
            StoreDateController::SetCash();
            GlobalInf::totalCashEarned = store::addCapped(GlobalInf::totalCashEarned, money);
            StoreDateController::SetTotalCashEarned(GlobalInf::totalCashEarned);
        }
        // The host is told only after the payment has been stored.
        Platform::setDailyBounsDay();
        firstOpenFlag = true;
        menu::setActive(entry(todayLabel, dailyBounseDay), false);
        after("DelayPlayAnima", 0.5);
    }
    StoreDateController::SetPrefInt("ClickDailyBonuseFlag", 1);
    // Marks the days before today only: on day 3, entries 0, 1 and 2 are shown as claimed, and day
    // 3 has its today mark instead.
    for (int d = 0; d < static_cast<int>(claimedLabel.size()); ++d)
        menu::setActive(entry(claimedLabel, d), d < dailyBounseDay);
    if (auto* b = backBtn.get()) b->onClick.set(this, &DailyBonusController::OnClickBackBtn);
    Platform::showFeatureView(static_cast<int>(FeatureViewPosType::MIDDLE));
}

// The mark is activated here because Init leaves it hidden when it pays a bonus.
void DailyBonusController::DelayPlayAnima() {
    eng::Node* mark = entry(todayLabel, dailyBounseDay);
    menu::setActive(mark, true);
    if (mark)
        if (auto* tw = mark->find<eng::TweenScale>()) tw->playFwd();
    if (auto* audio = AudioController::instance.get()) audio->play(AudioType::NUM_ROLL);
}

// Clears the slot at once instead of waiting for onDestroyed, since the node's removal is
// deferred.
void DailyBonusController::Destroy() {
    if (instance.get() == this) instance = nullptr;
    world().destroyLater(node());
}

void DailyBonusController::OnClickBackBtn(eng::Node*) {
    // The page is going: a second tap or back key in the same frame must not pop twice.
    if (closing_) return;
    closing_ = true;
    Destroy();
    if (auto* stack = MenuSenceBackBtnCtl::instance.get()) stack->PopMenuUIState();
    auto* root = MenuSenceController::instance.get();
    // The start menu is restored only if it exists; the pop above and the hiding of the feature
    // view below happen either way.
    if (StartMenuController* start = root ? root->startMenu.get() : nullptr) {
        if (eng::Node* obj = start->startMenuObj.get()) {
            menu::setActive(obj, true);
            obj->setLocalPos(eng::vec3(0.f));
        }
        menu::setActive(start->startBackGroundObj, true);
        start->CheckSignal();
        menu::setActive(start->dailyBounseDisableObj, false);
        menu::setActive(start->saleRoot, Platform::limitedTimeOfferFlag);
    }
    Platform::hideFeatureView();
}

ENG_REGISTER(DailyBonusController)

}  // namespace city
