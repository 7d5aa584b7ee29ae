/*
 * Fills three task lines from the day's counters and pays each reached target once. ResetDailyTask
 * or ResumeDailyTask prepares the shared task data in GlobalInf, and InitDailyTask then passes
 * each line to ResetDailyItems, which sets the texts, the bar and the claim button. The button's
 * enabled state is the record of what can be claimed: CheckDailySignal and Claim both read it, so
 * the lines must be refreshed before either gives a current answer. Closing plays the animation
 * backwards and hides the page afterwards.
 */
#include "game/menu/DailyTaskController.h"

#include "engine/core/Node.h"
#include "engine/ui/PushButton.h"
#include "engine/ui/ScreenAnchor.h"
#include "engine/ui/SpriteWidget.h"
#include "engine/ui/TapListener.h"
#include "engine/ui/TextWidget.h"
#include "engine/ui/TweenScale.h"
#include "game/foundation/AudioController.h"
#include "game/foundation/GlobalInf.h"
#include "game/foundation/Platform.h"
#include "game/foundation/StoreDateController.h"
#include "game/menu/DailyTaskItem.h"
#include "game/menu/MenuSenceBackBtnCtl.h"
#include "game/menu/MenuSenceController.h"
#include "game/menu/StartMenuController.h"
#include "game/menu/StoreWidgets.h"

namespace city {

namespace {
// The back button's anchor runs again once the page has been active for this many frames.
constexpr int kAnchorFrames = 20;
// Has to cover the closing animation, since the page is deactivated when this time is up and a
// shorter delay would cut it off.
constexpr double kCloseTime = 0.6;
}  // namespace

// OnClickBackBtn schedules and cancels DelayDisable by the name registered here, so the strings
// must match.
void DailyTaskController::reflect(eng::Reflect<DailyTaskController>& r) {
    r.field("item", &DailyTaskController::item)
        .field("dailyTaskCompleteNum0", &DailyTaskController::dailyTaskCompleteNum0)
        .field("dailyTaskCompleteNum1", &DailyTaskController::dailyTaskCompleteNum1)
        .field("dailyTaskCompleteNum2", &DailyTaskController::dailyTaskCompleteNum2)
        .field("line1Prise", &DailyTaskController::line1Prise)
        .field("line2Prise", &DailyTaskController::line2Prise)
        .field("line3Prise", &DailyTaskController::line3Prise)
        .field("tweenScale", &DailyTaskController::tweenScale)
        .field("backBtn", &DailyTaskController::backBtn)
        .method("DelayDisable", &DailyTaskController::DelayDisable);
}

// The position in this table is the task kind: it must agree with the cases of Value and with the
// order of the target lists, or a line would show one task and count another.
const char* DailyTaskController::Title(int kind) {
    static const char* const kTitles[kKinds] = {"Driving distance",    "Task completed", "Total kills",
                                                "Kill gangsters",      "Kill cops",      "Spend time",
                                                "Break street lights", "Get killed",     "Upgrade equipment"};
    return kind >= 0 && kind < kKinds ? kTitles[kind] : "";
}

int DailyTaskController::Value(int kind) {
    switch (kind) {
        case 0:
            // The cast drops the fraction, so a distance of 99.9 counts as 99 and does not yet
            // reach a target of 100.
            return static_cast<int>(GlobalInf::dailyDriveDis);
        case 1:
            return GlobalInf::dailyCompleteTaskNum;
        case 2:
            return GlobalInf::dailyKillNum;
        case 3:
            return GlobalInf::dailyKillGangstarNum;
        case 4:
            return GlobalInf::dailyKillPoliceNum;
        case 5:
            // Only full sixties count: 179 gives 2, and 180 gives 3.
            return GlobalInf::dailyPlayTime / 60;
        case 6:
            return GlobalInf::dailyKnockDownLight;
        case 7:
            return GlobalInf::dailyDieNum;
        case 8:
            return GlobalInf::dailyUpgradeItemNum;
        default:
            return 0;
    }
}

void DailyTaskController::onCreate() {
    if (auto* b = backBtn.get()) b->onClick.set(this, &DailyTaskController::OnClickBackBtn);
    // The position in this array ties a line to its handler, which passes the same number to
    // Claim. The loop below stops at the shorter of the item list and the three handlers.
    void (DailyTaskController::*claims[kLines])(eng::Node*) = {&DailyTaskController::OnClickClaim1Btn,
                                                               &DailyTaskController::OnClickClaim2Btn,
                                                               &DailyTaskController::OnClickClaim3Btn};
    for (size_t i = 0; i < item.size() && i < kLines; ++i)
        if (auto* line = item[i].get())
            if (auto* b = line->claimBtnListener.get()) b->onClick.set(this, claims[i]);
    initFlag = false;
    coutttt = 0;
}

void DailyTaskController::onFrame() {
    if (initFlag) return;
    // The counter goes up before the comparison, so calls 1 to 20 do nothing and call 21 runs the
    // anchor; initFlag then ends the work for later frames.
    if (++coutttt > kAnchorFrames) {
        initFlag = true;
        coutttt = 0;
        if (auto* b = backBtn.get())
            if (auto* a = b->node()->find<eng::ScreenAnchor>()) a->run();
    }
}

void DailyTaskController::ResetDailyTask() {
    GlobalInf::dailyTaskInitFlag = true;
    StoreDateController::ResetDailyTask();
}

void DailyTaskController::ResumeDailyTask() {
    GlobalInf::dailyTaskInitFlag = true;
    StoreDateController::ResumeDailyTask();
}

// A line without an item is passed on as null, which ResetDailyItems skips, so a short item list
// still fills the lines it has.
void DailyTaskController::InitDailyTask() {
    for (int k = 0; k < kLines; ++k)
        ResetDailyItems(store::at(GlobalInf::dailyTaskIndex, k),
                        static_cast<size_t>(k) < item.size() ? item[static_cast<size_t>(k)].get() : nullptr,
                        k);
}

// The refresh comes first because the answer is read from the claim buttons, which may still show
// the state of an earlier visit.
bool DailyTaskController::CheckDailySignal() {
    InitDailyTask();
    for (auto& line : item)
        if (line && line->claimBtn && line->claimBtn->isEnabled()) return true;
    return false;
}

// Compares progress with the target of this line. With a target of 10, progress 4 shows 4/10, a
// bar of 0.4 and a disabled button; progress 13 is cut to 10/10 and enables the button. A claimed
// line shows the full target with the button disabled.
void DailyTaskController::ResetDailyItems(int taskIndex, DailyTaskItem* itemLine, int linePos) {
    if (!itemLine) return;
    itemLine->taskIndex = taskIndex;
    // A kind outside the nine has no title, no table entry and nothing to claim.
    if (taskIndex < 0 || taskIndex >= kKinds) {
        store::text(itemLine->titleLabel, "");
        store::text(itemLine->valLabel, "");
        store::fill(itemLine->lineSprite, 0.f);
        if (auto* b = itemLine->claimBtn.get()) b->setIsEnabled(false);
        store::text(itemLine->btnLabel, "claim");
        return;
    }
    store::text(itemLine->titleLabel, Title(taskIndex));
    const int v = Value(taskIndex);
    // Each line has its own target list, so the same kind can ask for different amounts: kind 2 on
    // line position 1 reads element 2 of dailyTaskCompleteNum1.
    const std::vector<int>* targets[kLines] = {&dailyTaskCompleteNum0, &dailyTaskCompleteNum1,
                                               &dailyTaskCompleteNum2};
    const int t = linePos >= 0 && linePos < kLines ? store::at(*targets[linePos], taskIndex) : 0;
    const bool claimed = store::at(GlobalInf::dailyTaskCompleteIndex, linePos) != 0;
    int shown = 0;
    bool enabled = false;
    // Tested before the progress, because a claimed line has usually reached its target and would
    // otherwise be offered again.
    if (claimed) {
        shown = t;
    } else if (v < t) {
        shown = v;
    } else {
        shown = t;
        enabled = true;
    }
    if (auto* b = itemLine->claimBtn.get()) b->setIsEnabled(enabled);
    store::text(itemLine->btnLabel, claimed ? "completed" : "claim");
    store::text(itemLine->valLabel, std::to_string(shown) + "/" + std::to_string(t));
    // A target of 0 or less counts as reached.
    store::fill(itemLine->lineSprite, t > 0 ? static_cast<float>(shown) / static_cast<float>(t) : 1.f);
}

// Relies on the button state left by the last refresh and does not compare progress with the
// target again. Positions outside the item list are ignored.
void DailyTaskController::Claim(int linePos) {
    if (linePos < 0 || static_cast<size_t>(linePos) >= item.size()) return;
    DailyTaskItem* line = item[static_cast<size_t>(linePos)].get();
    if (!line || !line->claimBtn || !line->claimBtn->isEnabled()) return;
    // Disabled before anything is paid, so a repeated call for this line stops at the check above
    // until the lines are refreshed; the flag saved below then keeps the button disabled.
    line->claimBtn->setIsEnabled(false);
    store::text(line->btnLabel, "completed");
    // The list may be shorter than three; growing it with zeros keeps earlier claims and leaves
    // the other lines unclaimed.
    if (GlobalInf::dailyTaskCompleteIndex.size() < kLines)
        GlobalInf::dailyTaskCompleteIndex.resize(kLines, 0);
    GlobalInf::dailyTaskCompleteIndex[static_cast<size_t>(linePos)] = 1;
    StoreDateController::SetDailyTaskCompleteIndex();
    if (auto* audio = AudioController::instance.get()) audio->play(AudioType::PICK_CASH);
    // Line positions start at 0, so position 2 is the gold line. Positions 0 and 1 pay cash, 300
    // and 800 by default.
    if (linePos == 2) {
        GlobalInf::gold = store::addCapped(GlobalInf::gold, line3Prise);
        StoreDateController::SetGold();
    } else {
        GlobalInf::cash = store::addCapped(GlobalInf::cash, linePos == 0 ? line1Prise : line2Prise);
        StoreDateController::SetCash();
    }
}

void DailyTaskController::OnClickClaim1Btn(eng::Node*) {
    Claim(0);
}
void DailyTaskController::OnClickClaim2Btn(eng::Node*) {
    Claim(1);
}
void DailyTaskController::OnClickClaim3Btn(eng::Node*) {
    Claim(2);
}

void DailyTaskController::GetReward(int, int) {}

void DailyTaskController::OnClickBackBtn(eng::Node*) {
    if (auto* tw = tweenScale.get()) tw->playBack();
    // Drops a pending hide before scheduling a new one, so one call is outstanding and the full
    // delay counts from the latest.
    cancelAfter("DelayDisable");
    after("DelayDisable", kCloseTime);
    auto* root = MenuSenceController::instance.get();
    // The start menu checks its signal again here, since a claim on this page may have changed
    // what is left to collect.
    if (StartMenuController* start = root ? root->startMenu.get() : nullptr) start->CheckSignal();
    if (auto* stack = MenuSenceBackBtnCtl::instance.get()) stack->PopMenuUIState();
    Platform::hideFeatureView();
}

// The page is deactivated, not destroyed, so its lines and the handlers bound in onCreate remain
// for the next opening.
void DailyTaskController::DelayDisable() {
    menu::setActive(node(), false);
}

ENG_REGISTER(DailyTaskController)

}  // namespace city
