/*
 * Draws the achievement rows and pays a reward when a reached level is claimed. On enabling, the
 * saved levels are loaded and the rows drawn; the next frame sorts them by the fills just drawn
 * and draws them again. A press goes from the row's own handler to OnClickAchievementBtn, which
 * pays, advances and saves the level, then redraws. The shared state is achievementLevel, which is
 * both the number of levels claimed and the index of the next threshold and reward. An
 * achievement's number must mean the same in items, Value, the handler table and the saved list.
 */
#include "game/menu/AchievementPageController.h"

#include <utility>

#include "engine/core/Node.h"
#include "engine/core/Rnd.h"
#include "engine/ui/SpriteWidget.h"
#include "engine/ui/TapListener.h"
#include "engine/ui/TextWidget.h"
#include "game/foundation/AudioController.h"
#include "game/foundation/GlobalDefine.h"
#include "game/foundation/GlobalInf.h"
#include "game/foundation/StoreDateController.h"
#include "game/menu/AchievementItem.h"
#include "game/menu/CharacterMenuController.h"
#include "game/menu/GetItemPageController.h"
#include "game/menu/MenuSenceBackBtnCtl.h"
#include "game/menu/MenuSenceController.h"
#include "game/menu/StoreWidgets.h"

namespace city {

namespace {
constexpr double kClaimLock = 0.5;
constexpr int kKitsPerBox = 3;
// Medal tints for no level claimed and for two. The copper for one level and the gold for three
// are members, so they can be set through reflection.
const eng::Colour kNoMedal{0.2f, 0.2f, 0.2f, 1.f};
const eng::Colour kWhite{1.f, 1.f, 1.f, 1.f};
}  // namespace

// DelayEnableBtn is registered because OnClickAchievementBtn schedules it by that string; the two
// spellings have to match for the claim lock to be released.
void AchievementPageController::reflect(eng::Reflect<AchievementPageController>& r) {
    r.field("items", &AchievementPageController::items)
        .field("goldColor", &AchievementPageController::goldColor)
        .field("copperColor", &AchievementPageController::copperColor)
        .field("pagePanel", &AchievementPageController::pagePanel)
        .method("DelayEnableBtn", &AchievementPageController::DelayEnableBtn);
}

// Gives null for an index outside items as well as for an unset reference, so callers cover a
// missing row with one test.
AchievementItem* AchievementPageController::Row(int i) const {
    return i >= 0 && static_cast<size_t>(i) < items.size() ? items[static_cast<size_t>(i)].get() : nullptr;
}

// The cases pair with the handler table in InitBtn and with the rows in items, so none can be
// moved alone. The distance loses its fraction in the cast, and the time total is divided as
// integers: 119 gives 1 and 120 gives 2.
int AchievementPageController::Value(int i) {
    switch (i) {
        case 0:
            return GlobalInf::totalKillNum;
        case 1:
            return GlobalInf::totalKillCitizens;
        case 2:
            return GlobalInf::totalKillGangsters;
        case 3:
            return GlobalInf::policeKillNum;
        case 4:
            return GlobalInf::punchKillNum;
        case 5:
            return GlobalInf::handGunKillNum;
        case 6:
            return GlobalInf::machineGunKillNum;
        case 7:
            return GlobalInf::carKillNum;
        case 8:
            return static_cast<int>(GlobalInf::drivingDistance);
        case 9:
            return GlobalInf::completeTaskNum;
        case 10:
            return GlobalInf::completeDifTaskNum;
        case 11:
            return GlobalInf::threeStarTaskNum;
        case 12:
            return GlobalInf::totalCashEarned;
        case 13:
            return GlobalInf::totalGoldEarned;
        case 14:
            return GlobalInf::totalTimeSpent / 60;
        default:
            return 0;
    }
}

void AchievementPageController::GetAchievementLevel() {
    achievementLevel = StoreDateController::GetAchievementLevelList();
}

void AchievementPageController::SetAchievementLevel() {
    StoreDateController::SetAchievementLevelList(achievementLevel);
}

// The claimed count doubles as the index of the next threshold: with one level claimed, level[1]
// is compared. The test is inclusive, so a value of 50 passes a threshold of 50.
bool AchievementPageController::CheckAchievementVal(int value, int i) const {
    const AchievementItem* row = Row(i);
    if (!row) return false;
    return value >= store::at(row->level, store::at(achievementLevel, i));
}

bool AchievementPageController::CheckAchievementState(int i) {
    if (i < 0 || i >= kCount || !Row(i)) return false;
    // The level test stays on the left, so a finished achievement stops there and no fourth
    // threshold is looked up.
    return store::at(achievementLevel, i) <= 2 && CheckAchievementVal(Value(i), i);
}

void AchievementPageController::onStart() {
    InitBtn();
}

void AchievementPageController::InitBtn() {
    using H = void (AchievementPageController::*)(eng::Node*);
    // The place in this table is the achievement number: handlers[8] is OnClickDrivingDistance,
    // which claims with Value(8) and index 8. Rows or buttons that are not wired are skipped.
    static const H handlers[kCount] = {&AchievementPageController::OnClickTotalKillAchievement,
                                       &AchievementPageController::OnClickKillCitizens,
                                       &AchievementPageController::OnClickKillGangsters,
                                       &AchievementPageController::OnClickKillCops,
                                       &AchievementPageController::OnClickPunchKillNum,
                                       &AchievementPageController::OnClickHandGunKillNum,
                                       &AchievementPageController::OnClickMachineGunKillNum,
                                       &AchievementPageController::OnClickCarKillNum,
                                       &AchievementPageController::OnClickDrivingDistance,
                                       &AchievementPageController::OnClickCompleteTaskNum,
                                       &AchievementPageController::OnClickCompleteDifTaskNum,
                                       &AchievementPageController::OnClickThreeStarTaskNum,
                                       &AchievementPageController::OnClickEarnedCash,
                                       &AchievementPageController::OnClickEarnedGold,
                                       &AchievementPageController::OnClickSpentTime};
    for (int i = 0; i < kCount; ++i)
        if (AchievementItem* row = Row(i))
            if (auto* b = row->btn.get()) b->onClick.set(this, handlers[i]);
}

// The levels are loaded before InitPage because InitItems picks the threshold by level. Clearing
// initFlag makes onFrame sort again at each opening; a claim does not clear it, so a claimed row
// keeps its place until the page is next enabled.
void AchievementPageController::onEnabled() {
    CharacterPageRoot::onEnabled();
    GetAchievementLevel();
    initFlag = false;
    InitPage();
}

void AchievementPageController::onFrame() {
    // The order waits one frame, so the rows' fills are those of the page as shown.
    if (initFlag) return;
    initFlag = true;
    // The sort reads the fills drawn by onEnabled, so it cannot run before that first InitPage.
    ResetPageIndex();
    InitPage();
}

void AchievementPageController::InitPage() {
    for (int i = 0; i < kCount; ++i) InitItems(Row(i), Value(i), i);
}

// Draws a row as finished, in progress or ready to claim. The button and the percentage take
// turns: a reached threshold shows the button, an unreached one the percentage. The unfinished
// path sets again what the finished path hides or moves, since rows are redrawn in place.
void AchievementPageController::InitItems(AchievementItem* item, int value, int index) {
    if (!item) return;
    // A saved level out of range is clamped for drawing: 7 draws as finished and -1 as not
    // started. OnClickAchievementBtn reads the unclamped level and turns both away.
    const int l = std::clamp(store::at(achievementLevel, index), 0, kLevels);
    auto tint = [&](eng::Colour c) {
        if (auto* m = item->golPic.get()) m->setColour(c);
    };
    if (l == kLevels) {
        store::show(item->golPic, true);
        tint(goldColor);
        store::fill(item->valLine, 1.f);
        store::show(item->btn, false);
        store::show(item->percentLabel, true);
        store::text(item->percentLabel, "100%");
        // A finished row keeps showing the third threshold, at index 2, because level 3 has no
        // threshold of its own.
        store::text(item->detialLabel, std::to_string(store::at(item->level, 2)));
        store::show(item->cashPic, false);
        store::show(item->goldPic, false);
        store::show(item->boxPic, false);
        store::show(item->cashNum, false);
        if (auto* w = item->wordRoot.get()) w->setLocalPos({50.f * GlobalDefine::screenWidthFit, 0.f, 0.f});
        return;
    }
    const int t = store::at(item->level, l);
    store::text(item->detialLabel, std::to_string(t));
    store::show(item->golPic, true);
    if (value < t) {
        // With a non-negative value, value < t means t is above zero, so the division is defined.
        // The percentage is cut, not rounded: 199 of 200 fills the line to 0.995 and reads 99%.
        const float f = static_cast<float>(value) / static_cast<float>(t);
        store::fill(item->valLine, f);
        store::show(item->percentLabel, true);
        store::text(item->percentLabel, std::to_string(static_cast<int>(f * 100.f)) + "%");
        store::show(item->btn, false);
    } else {
        store::fill(item->valLine, 1.f);
        store::show(item->btn, true);
        store::show(item->percentLabel, false);
    }
    // The claimed level picks the reward on show, in step with the branches of
    // OnClickAchievementBtn. The box has no amount, so cashNum is hidden with it.
    store::show(item->cashPic, l == 0);
    store::show(item->goldPic, l == 1);
    store::show(item->boxPic, l == 2);
    store::show(item->cashNum, l < 2);
    if (l == 0) {
        store::text(item->cashNum, "X" + std::to_string(item->cashMoney));
        tint(kNoMedal);
    } else if (l == 1) {
        store::text(item->cashNum, "X" + std::to_string(item->goldMoney));
        tint(copperColor);
    } else {
        tint(kWhite);
    }
    if (auto* w = item->wordRoot.get()) w->setLocalPos(eng::vec3(0.f));
}

void AchievementPageController::ResetPageIndex() {
    pageIndex.assign(kCount, 0);
    pageVal.assign(kCount, 0.f);
    for (int i = 0; i < kCount; ++i) {
        pageIndex[static_cast<size_t>(i)] = i;
        const AchievementItem* row = Row(i);
        // A finished row has a full line and would sort among the claimable ones at 1, so it is
        // given -1, below the fill of an unfinished row. A missing row counts as 0.
        const bool done = store::at(achievementLevel, i) >= kLevels;
        pageVal[static_cast<size_t>(i)] = done ? -1.f : (row && row->valLine ? row->valLine->fill() : 0.f);
    }
    // An exchange sort, highest first, that moves pageIndex along with pageVal so that a place
    // still names its row. Fills of 0.5, 1 and -1 for rows 0, 1 and 2 give the row order 1, 0, 2.
    // Rows with equal fills may come out in either order.
    for (size_t i = 0; i < kCount; ++i)
        for (size_t j = i; j < kCount; ++j)
            if (pageVal[j] > pageVal[i]) {
                std::swap(pageVal[i], pageVal[j]);
                std::swap(pageIndex[i], pageIndex[j]);
            }
    for (int p = 0; p < kCount; ++p) {
        AchievementItem* row = Row(pageIndex[static_cast<size_t>(p)]);
        if (!row) continue;
        // Place 0 is at the top and place 2 at y -200. A missing row still uses up its place and
        // leaves a gap.
        row->node()->setLocalPos({0.f, -kRowPitch * static_cast<float>(p), 0.f});
        if (p < 3) {
            // Redrawn at their new places.
            menu::setActive(row->node(), false);
            menu::setActive(row->node(), true);
        }
    }
}

void AchievementPageController::OnClickAchievementBtn(int value, int index) {
    if (disableBtnFlag) return;
    // The lock is taken before the checks, so a press that pays nothing also starts the wait.
    disableBtnFlag = true;
    after("DelayEnableBtn", kClaimLock);
    AchievementItem* row = Row(index);
    if (!row || index < 0 || index >= kCount) return;
    const int l = store::at(achievementLevel, index);
    // The threshold is tested here too, so a payout does not depend on the button having been
    // hidden.
    if (l > 2 || l < 0 || value < store::at(row->level, l)) return;
    AudioController* audio = AudioController::instance.get();
    if (l == 0) {
        // The reward also counts as earnings, so cash paid here raises the statistic of
        // achievement 12, and the gold branch does the same for 13.
        GlobalInf::cash = store::addCapped(GlobalInf::cash, row->cashMoney);
        StoreDateController::SetCash();
        GlobalInf::totalCashEarned = store::addCapped(GlobalInf::totalCashEarned, row->cashMoney);
        StoreDateController::SetTotalCashEarned(GlobalInf::totalCashEarned);
        if (audio) audio->play(AudioType::PICK_CASH);
    } else if (l == 1) {
        GlobalInf::gold = store::addCapped(GlobalInf::gold, row->goldMoney);
        StoreDateController::SetGold();
        GlobalInf::totalGoldEarned = store::addCapped(GlobalInf::totalGoldEarned, row->goldMoney);
        StoreDateController::SetTotalGoldEarned();
        if (audio) audio->play(AudioType::PICK_CASH);
    } else {
        const ITEMTYPE box = eng::rnd().rangeInt(0, 2) == 0 ? ITEMTYPE::TOOLKIT : ITEMTYPE::HEALTHKIT;
        // The kits land with the level, so a game ended with the dialog open keeps both.
        if (box == ITEMTYPE::TOOLKIT) {
            GlobalInf::toolKitNum = store::addCapped(GlobalInf::toolKitNum, kKitsPerBox);
            StoreDateController::SetToolKitNum(GlobalInf::toolKitNum);
        } else {
            GlobalInf::healthKitNum = store::addCapped(GlobalInf::healthKitNum, kKitsPerBox);
            StoreDateController::SetHealthKitNum(GlobalInf::healthKitNum);
        }
        auto* root = MenuSenceController::instance.get();
        if (GetItemPageController* dialog = root ? root->getItemPage.get() : nullptr) {
            menu::setActive(dialog->node(), true);
            dialog->InitPage(box);
            dialog->collectPageFlag = false;  // the kits are granted already
            if (auto* stack = MenuSenceBackBtnCtl::instance.get())
                stack->ChangeMenuUIState(MENUUISTATE::CLAIMPAGE);
        }
        if (audio) audio->play(AudioType::GET_ITEM);
    }
    // A saved list shorter than kCount is padded with unclaimed levels, so the write below stays
    // in range: with 9 entries, index 12 would be past the end.
    if (achievementLevel.size() < kCount) achievementLevel.resize(kCount, 0);
    achievementLevel[static_cast<size_t>(index)] = l + 1;
    SetAchievementLevel();
    InitItems(row, value, index);
    // The payout may have raised these two totals. When row 12 itself is claimed, the draw above
    // used the value from before the payout; a total of 1000 with a reward of 500 is drawn again
    // here as 1500.
    InitItems(Row(12), GlobalInf::totalCashEarned, 12);
    InitItems(Row(13), GlobalInf::totalGoldEarned, 13);
    auto* root = MenuSenceController::instance.get();
    if (CharacterMenuController* menu = root ? root->characterMenu.get() : nullptr) {
        // The menu's signals are checked after the level has been advanced and saved, so they see
        // the claim.
        menu->CheckSignal();
        menu->CheckUISignal();
    }
}

void AchievementPageController::DelayEnableBtn() {
    disableBtnFlag = false;
}

// clang-format off
void AchievementPageController::OnClickTotalKillAchievement(eng::Node*) { OnClickAchievementBtn(Value(0), 0); }
void AchievementPageController::OnClickKillCitizens(eng::Node*) { OnClickAchievementBtn(Value(1), 1); }
void AchievementPageController::OnClickKillGangsters(eng::Node*) { OnClickAchievementBtn(Value(2), 2); }
void AchievementPageController::OnClickKillCops(eng::Node*) { OnClickAchievementBtn(Value(3), 3); }
void AchievementPageController::OnClickPunchKillNum(eng::Node*) { OnClickAchievementBtn(Value(4), 4); }
void AchievementPageController::OnClickHandGunKillNum(eng::Node*) { OnClickAchievementBtn(Value(5), 5); }
void AchievementPageController::OnClickMachineGunKillNum(eng::Node*) { OnClickAchievementBtn(Value(6), 6); }
void AchievementPageController::OnClickCarKillNum(eng::Node*) { OnClickAchievementBtn(Value(7), 7); }
void AchievementPageController::OnClickDrivingDistance(eng::Node*) { OnClickAchievementBtn(Value(8), 8); }
void AchievementPageController::OnClickCompleteTaskNum(eng::Node*) { OnClickAchievementBtn(Value(9), 9); }
void AchievementPageController::OnClickCompleteDifTaskNum(eng::Node*) { OnClickAchievementBtn(Value(10), 10); }
void AchievementPageController::OnClickThreeStarTaskNum(eng::Node*) { OnClickAchievementBtn(Value(11), 11); }
// Claiming the first level here raises the very total it is judged by, so the next level can
// become ready at once.
void AchievementPageController::OnClickEarnedCash(eng::Node*) { OnClickAchievementBtn(Value(12), 12); }
void AchievementPageController::OnClickEarnedGold(eng::Node*) { OnClickAchievementBtn(Value(13), 13); }
void AchievementPageController::OnClickSpentTime(eng::Node*) { OnClickAchievementBtn(Value(14), 14); }
// clang-format on

ENG_REGISTER(AchievementPageController)

}  // namespace city
