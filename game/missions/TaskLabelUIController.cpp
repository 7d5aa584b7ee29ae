/*
 * Fills a mission's briefing page from three sources: a fixed text table, the mission registry and
 * the reward table. ResetTaskCheckUI drives it all: it finds the texts for the mode, reads the
 * record's stars and reward row, passes the row on to the three reward lines, then prices the
 * ammunition refills from the player's two guns. Results such as taskIndex, starNum and the two
 * prices stay in public fields. Missing widgets are skipped, so a partly bound page still fills
 * what it has.
 */
#include "game/missions/TaskLabelUIController.h"

#include <string>

#include "engine/core/Fields.h"
#include "engine/core/Node.h"
#include "engine/ui/TapListener.h"
#include "engine/ui/TextWidget.h"
#include "game/foundation/GlobalInf.h"
#include "game/foundation/TaskRewardInfoList.h"
#include "game/gameui/GameUIController.h"
#include "game/menu/TopLineController.h"
#include "game/missions/TaskLabelController.h"
#include "game/player/GunCtl.h"
#include "game/player/PlayerController.h"

namespace city {

ENG_REGISTER(TaskLabelUIController)

void TaskLabelUIController::reflect(eng::Reflect<TaskLabelUIController>& r) {
    r.field("modeLabel", &TaskLabelUIController::modeLabel)
        .field("describeLabel", &TaskLabelUIController::describeLabel)
        .field("backGround", &TaskLabelUIController::backGround)
        .field("rootObj", &TaskLabelUIController::rootObj)
        .field("star", &TaskLabelUIController::star)
        .field("emptyStar", &TaskLabelUIController::emptyStar)
        .field("okBtn", &TaskLabelUIController::okBtn)
        .field("cancelBtn", &TaskLabelUIController::cancelBtn)
        .field("buyHandGunBulletBtn", &TaskLabelUIController::buyHandGunBulletBtn)
        .field("buyMachineGunBulletBtn", &TaskLabelUIController::buyMachineGunBulletBtn)
        .field("taskIndex", &TaskLabelUIController::taskIndex)
        .field("starNum", &TaskLabelUIController::starNum)
        .field("line1Pic", &TaskLabelUIController::line1Pic)
        .field("line2Pic", &TaskLabelUIController::line2Pic)
        .field("line3Pic", &TaskLabelUIController::line3Pic)
        .field("lineLabel", &TaskLabelUIController::lineLabel)
        .field("toolKitPrise", &TaskLabelUIController::toolKitPrise)
        .field("healthKitPrise", &TaskLabelUIController::healthKitPrise)
        .field("handGunBulletPrise", &TaskLabelUIController::handGunBulletPrise)
        .field("machineGunBulletPrise", &TaskLabelUIController::machineGunBulletPrise)
        .field("handGunBulletPriseLabel", &TaskLabelUIController::handGunBulletPriseLabel)
        .field("machineGunBulletPriseLabel", &TaskLabelUIController::machineGunBulletPriseLabel)
        .field("handGunBulletNumLabel", &TaskLabelUIController::handGunBulletNumLabel)
        .field("machineGunBulletNumLabel", &TaskLabelUIController::machineGunBulletNumLabel);
}

namespace {
// The pointers refer to string literals, which live as long as the program, so entries need no
// ownership or cleanup.
struct Brief {
    GAMEMODE mode;
    const char* title;
    const char* text;
};
// One entry per rated mission kind, matched by mode and not by position, so the order is free.
// SLOT has no entry because it has no briefing here.
constexpr Brief kBriefs[] = {
    {GAMEMODE::DRIVING0, "Keep in Route", "Drive along the designated route\nDon't miss any checkpoint !"},
    {GAMEMODE::DELIVER, "Reach the Destination",
     "By any route, please\nReach the destination as soon as possible!"},
    {GAMEMODE::SURVIVAL, "Survive in Desperate",
     "You have been surrounded by enemies\nSurvive and kill them all"},
    {GAMEMODE::GUNKILLING, "Shooting Time",
     "Shooting time!  Raise your gun!\nKill as many citizens as possible!"},
    {GAMEMODE::CARKILLING, "Road of Fury",
     "Sometimes a car is the best weapon\nKnock down as many citizens as possible!"},
    {GAMEMODE::SKILLDRIVING, "Driving Skill Test",
     "Time is money, but first of all:\nKeep driving your car on the track !"},
    {GAMEMODE::ROBCAR, "Car Robbery",
     "Rob the vehicle that shown in the picture\nThen drive it to the  destination!"},
    {GAMEMODE::FIGHTING, "Assassinate", "The process is not important\nJust kill the target NPC!"},
    {GAMEMODE::ROBMOTOR, "Motorcycle Robbery",
     "Rob the motorcycle from enemies!\nThen ride it to the destination!"},
};
// Takes the reference and not a raw pointer, so the null test is made here once for all the labels
// on the page.
void SetText(const eng::Ref<eng::TextWidget>& label, const std::string& text) {
    if (eng::TextWidget* l = label.get()) l->setText(text);
}
void SetOn(const eng::Ref<eng::Node>& n, bool on) {
    if (eng::Node* node = n.get()) node->setOwnActive(on);
}
}  // namespace

void TaskLabelUIController::ResetTaskCheckUI(GAMEMODE mode, int index) {
    taskIndex = index;
    for (const Brief& b : kBriefs) {
        if (b.mode != mode) continue;
        SetText(modeLabel, b.title);
        SetText(describeLabel, b.text);
        TaskLabelController* reg = TaskLabelController::instance.get();
        // The registry may be absent and the index may lie outside its list; both end as a null
        // record, which shows zero stars and reward row 0.
        const TaskInfo* t = reg ? reg->GetTaskInfo(mode, index) : nullptr;
        starNum = t ? t->starNum : 0;
        CheckTaskRewardInfo(t ? t->rewardIndex : 0);
        // Modes are unique in the table, so the search can stop at the first match.
        break;
    }
    // Star i is lit when i is below the rating: with 2 stars, entries 0 and 1 go on and 2 goes
    // off. Writing off as well as on clears what the previous mission left.
    for (size_t i = 0; i < star.size() && i < 3; ++i) SetOn(star[i], static_cast<int>(i) < starNum);

    PlayerController* p = PlayerController::instance.get();
    if (GunCtl* hand = p ? p->gun.get() : nullptr) {
        const GunsInfo& g = hand->gunInfo;
        // Rounds in the gun and rounds in reserve count together against the maximum. With 10
        // loaded, 20 in reserve and a maximum of 60, the label reads 30/60.
        const int have = hand->loadedLeft() + g.restBulletNum;
        // The shared gun record's price is preferred, and the price carried by the gun itself is
        // used only when that record is absent.
        const int price = GlobalInf::handGunInfo ? GlobalInf::handGunInfo->bulletPrise : g.bulletPrise;
        // Prices a complete refill: at 5 per bullet with 30 of 60 missing, the result is 150. A
        // full gun costs 0.
        handGunBulletPrise = price * (g.maxBulletNum - have);
        SetText(handGunBulletNumLabel, std::to_string(have) + "/" + std::to_string(g.maxBulletNum));
    }
    if (GunCtl* machine = p ? p->machineGun.get() : nullptr) {
        const GunsInfo& g = machine->gunInfo;
        const int have = machine->loadedLeft() + g.restBulletNum;
        // Follows the same rule as the hand gun but reads the machine gun's shared record, so the
        // two prices can differ.
        const int price = GlobalInf::machineGunInfo ? GlobalInf::machineGunInfo->bulletPrise : g.bulletPrise;
        machineGunBulletPrise = price * (g.maxBulletNum - have);
        SetText(machineGunBulletNumLabel, std::to_string(have) + "/" + std::to_string(g.maxBulletNum));
    } else {
        SetText(machineGunBulletNumLabel, "0/0");
    }
    SetText(handGunBulletPriseLabel, std::to_string(handGunBulletPrise));
    SetText(machineGunBulletPriseLabel, std::to_string(machineGunBulletPrise));
    if (GameUIController* ui = GameUIController::instance.get())
        if (TopLineController* bar = ui->topLine.get()) bar->checkPageFlag = true;
}

void TaskLabelUIController::CheckTaskRewardInfo(int rewardIndex) {
    TaskRewardInfoList* rewards = TaskRewardInfoList::instance.get();
    // The row is validated before it is indexed. A missing table, a negative index or one past the
    // end counts as a row with no items.
    const bool row =
        rewards && rewardIndex >= 0 && rewardIndex < static_cast<int>(rewards->taskRewardList.size());
    const size_t items = row ? rewards->taskRewardList[static_cast<size_t>(rewardIndex)].itemList.size() : 0;
    LinePics* lines[3] = {&line1Pic, &line2Pic, &line3Pic};
    for (size_t k = 0; k < 3; ++k) {
        if (k == 0 || items > k) {
            CheckRewardInfoInLine(*lines[k], rewardIndex, static_cast<int>(k));
            continue;
        }
        for (auto& pic : *lines[k]) SetOn(pic, false);
        if (k < lineLabel.size())
            if (eng::TextWidget* l = lineLabel[k].get()) l->node()->setOwnActive(false);
    }
}

void TaskLabelUIController::CheckRewardInfoInLine(LinePics& pics, int rewardIndex, int lineIndex) {
    // At most one picture per line may show, so all of them go off before the item's type picks
    // one. This also covers the early returns below, which leave the line without a picture.
    for (auto& pic : pics) SetOn(pic, false);
    TaskRewardInfoList* rewards = TaskRewardInfoList::instance.get();
    // The row is checked again because this method is public and can be called without going
    // through CheckTaskRewardInfo.
    if (!rewards || rewardIndex < 0 || rewardIndex >= static_cast<int>(rewards->taskRewardList.size()))
        return;
    const auto& list = rewards->taskRewardList[static_cast<size_t>(rewardIndex)].itemList;
    if (lineIndex < 0 || lineIndex >= static_cast<int>(list.size())) return;
    const TaskEndItemInfo& item = list[static_cast<size_t>(lineIndex)];
    const std::vector<std::string>* names = nullptr;
    size_t pic = 0;
    // The item type decides two things together: which name list item.index refers to and which
    // picture stands for it. Index 1 under HANDGUN and index 1 under CAR therefore name different
    // things. Other types have no picture here and end the method.
    switch (item.itemType) {
        case ITEMTYPE::HANDGUN:
            names = &rewards->handGunName;
            pic = 1;
            break;
        case ITEMTYPE::MACHINEGUN:
            names = &rewards->machineGunName;
            pic = 2;
            break;
        case ITEMTYPE::CAR:
            names = &rewards->carName;
            pic = 0;
            break;
        default:
            return;
    }
    // A line may be bound with fewer than three pictures, so the position is checked against its
    // size first.
    if (pic < pics.size()) SetOn(pics[pic], true);
    const auto k = static_cast<size_t>(lineIndex);
    // Both indices need checking: k selects the label and item.index selects the name. names
    // cannot be null here, since the types that leave it unset have already returned.
    if (k < lineLabel.size() && item.index >= 0 && item.index < static_cast<int>(names->size()))
        if (eng::TextWidget* l = lineLabel[k].get()) {
            // The label is switched back on because CheckTaskRewardInfo may have hidden it for an
            // earlier mission with fewer rewards.
            l->node()->setOwnActive(true);
            l->setText((*names)[static_cast<size_t>(item.index)]);
        }
}

}  // namespace city
