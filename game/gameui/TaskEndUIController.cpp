/*
 * Rates a finished mission, saves and pays the result, then reveals it bit by bit on the real
 * clock while game time is scaled to 0. onCreate prepares the HUD and locks the buttons; Reset
 * must follow with the result. Reset does the rating, saving and paying at once and leaves flags
 * and targets behind, which onFrame turns into pictures, stars and sounds by the seconds since
 * beginTime. OK and restart set the time scale back to 1 and leave through a delayed call, while
 * the store button loads another scene.
 */
#include "game/gameui/TaskEndUIController.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Rnd.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/scene/Scenes.h"
#include "engine/ui/SpriteWidget.h"
#include "engine/ui/TapListener.h"
#include "engine/ui/TextWidget.h"
#include "engine/ui/TweenAlpha.h"
#include "engine/ui/TweenPos.h"
#include "game/city/CitySenceController.h"
#include "game/city/Controller.h"
#include "game/city/GameController.h"
#include "game/foundation/AudioController.h"
#include "game/foundation/GlobalDefine.h"
#include "game/foundation/GlobalInf.h"
#include "game/foundation/Platform.h"
#include "game/foundation/StoreDateController.h"
#include "game/foundation/TaskRewardInfoList.h"
#include "game/gameui/ADShowController.h"
#include "game/gameui/BlackScreen.h"
#include "game/gameui/CityPages.h"
#include "game/gameui/DialogUIController.h"
#include "game/gameui/GameSenceBackBtnCtl.h"
#include "game/gameui/GameStateController.h"
#include "game/gameui/GameUIController.h"
#include "game/gameui/LevelUpUIController.h"
#include "game/gameui/PauseUIControllor.h"
#include "game/gameui/RatePageController.h"
#include "game/gameui/StateUIController.h"
#include "game/gameui/TaskBoardController.h"
#include "game/missions/CarKillingModeControllor.h"
#include "game/missions/DeliverModeController.h"
#include "game/missions/DeliverModeFinishLabel.h"
#include "game/missions/DrivingModeController.h"
#include "game/missions/RobCarModeController.h"
#include "game/missions/RobMotorModeController.h"
#include "game/missions/SkillDrivingMode.h"
#include "game/missions/TaskLabelController.h"
#include "game/player/PlayerController.h"
#include "game/player/VechicleController.h"

namespace city {

ENG_REGISTER(TaskEndUIController)

namespace {

constexpr float kButtonY = -149.f;
// The x values are fractions of GlobalDefine::screenRatioWidth and the y values are plain local
// units, so only the horizontal layout follows the screen: at a width of 800, 0.1 gives 80.
constexpr float kWonButtonX = 0.1f;
constexpr float kLostButtonX = 0.16f;
constexpr float kItemPicX = -0.146f;
constexpr float kItemLabelX = 0.08f;
constexpr float kItemYWithKit = -94.00751f;
constexpr float kItemYAlone = -53.00423f;

// Gives null for an unset reference, which setOn and shown accept, so a widget that is not bound
// is simply skipped.
template <class C>
eng::Node* nodeOf(const eng::Ref<C>& c) {
    return c ? c->node() : nullptr;
}
void setOn(eng::Node* n, bool on) {
    if (n) n->setOwnActive(on);
}
bool shown(eng::Node* n) {
    return n && n->ownActive();
}
void setText(const eng::Ref<eng::TextWidget>& t, const std::string& s) {
    if (t) t->setText(s);
}
void play(AudioType a) {
    if (AudioController* c = AudioController::instance.get()) c->play(a);
}
void stop(AudioType a) {
    if (AudioController* c = AudioController::instance.get()) c->stop(a);
}
bool lowerIsBetter(const TaskInfo& t) {
    return t.inverseScoresFlag;
}
// Scores where lower is better are left out, since halving their limits would make the stars
// harder to get, not easier.
bool halvedOnSmallPhone(const TaskInfo& t) {
    return GlobalDefine::smallPhoneFlag && !t.inverseScoresFlag &&
           (t.taskMode == GAMEMODE::GUNKILLING || t.taskMode == GAMEMODE::CARKILLING);
}
// The index counts from 0, so star a is at a - 1. Halving drops the fraction: a need of 25 becomes
// 12.
int threshold(const TaskInfo& t, int i) {
    const int s = t.starScore[static_cast<size_t>(i)];
    return halvedOnSmallPhone(t) ? s / 2 : s;
}

}  // namespace

// The two method names are the strings given to after() in the OK and restart handlers, so both
// places have to change together.
void TaskEndUIController::reflect(eng::Reflect<TaskEndUIController>& r) {
    r.field("okBtn", &TaskEndUIController::okBtn)
        .field("restartBtn", &TaskEndUIController::restartBtn)
        .field("taskTypeLabel", &TaskEndUIController::taskTypeLabel)
        .field("taskLevelLabel", &TaskEndUIController::taskLevelLabel)
        .field("scoresLabel", &TaskEndUIController::scoresLabel)
        .field("scoresNextStarLabel", &TaskEndUIController::scoresNextStarLabel)
        .field("bestScoreLabel", &TaskEndUIController::bestScoreLabel)
        .field("scoresLabelNum", &TaskEndUIController::scoresLabelNum)
        .field("scoresNextStarLabelNum", &TaskEndUIController::scoresNextStarLabelNum)
        .field("bestScoreLabelNum", &TaskEndUIController::bestScoreLabelNum)
        .field("moneyLabel", &TaskEndUIController::moneyLabel)
        .field("kitLabel", &TaskEndUIController::kitLabel)
        .field("itemLabel", &TaskEndUIController::itemLabel)
        .field("cashPic", &TaskEndUIController::cashPic)
        .field("goldPic", &TaskEndUIController::goldPic)
        .field("kitPic", &TaskEndUIController::kitPic)
        .field("handGunPic", &TaskEndUIController::handGunPic)
        .field("machineGunPic", &TaskEndUIController::machineGunPic)
        .field("carPic", &TaskEndUIController::carPic)
        .field("stars", &TaskEndUIController::stars)
        .field("emptyStars", &TaskEndUIController::emptyStars)
        .field("gameLabelPic", &TaskEndUIController::gameLabelPic)
        .field("star1TweenPos", &TaskEndUIController::star1TweenPos)
        .field("star3TweenPos", &TaskEndUIController::star3TweenPos)
        .field("successObjRoot", &TaskEndUIController::successObjRoot)
        .field("failObjRoot", &TaskEndUIController::failObjRoot)
        .field("storeBtn", &TaskEndUIController::storeBtn)
        .field("enableBtn", &TaskEndUIController::enableBtn)
        .field("dialogFlag", &TaskEndUIController::dialogFlag)
        .method("ChangeMode", &TaskEndUIController::ChangeMode)
        .method("Restart", &TaskEndUIController::Restart);
}

// The first text is the mission's title and the second the caption of its score. An empty title
// also has a meaning: Reset treats such a mode as one without a result to pay.
std::array<const char*, 2> TaskEndUIController::Captions(GAMEMODE mode) {
    switch (mode) {
        case GAMEMODE::DRIVING0:
            return {"Keep in Route", "Time Left :"};
        case GAMEMODE::DELIVER:
            return {"Deliver the Package", "Time Left :"};
        case GAMEMODE::SURVIVAL:
            return {"Survive in Desperate", "Use Time :"};
        case GAMEMODE::GUNKILLING:
            return {"Shooting Time", "Total Kill :"};
        case GAMEMODE::CARKILLING:
            return {"Road of Fury", "Total Kill :"};
        case GAMEMODE::SKILLDRIVING:
            return {"Driving Skill Test", "Time Left :"};
        case GAMEMODE::ROBCAR:
            return {"Car Robbery", "Time Left :"};
        case GAMEMODE::FIGHTING:
            return {"Kill Target", "Time Left : "};
        case GAMEMODE::ROBMOTOR:
            return {"Motor Robbery", "Time Left : "};
        default:
            return {"", ""};
    }
}

// Tries three stars first and returns the first need that is met, equality included. With needs of
// 10, 20 and 30, a score of 25 misses 30, meets 20 and gives 2. Where lower is better, needs of
// 60, 45 and 30 give a time of 40 two stars as well.
int TaskEndUIController::RateScore(const TaskInfo& info, int sc) {
    for (int a = 3; a >= 1; --a) {
        const int need = threshold(info, a - 1);
        if (lowerIsBetter(info) ? need >= sc : sc >= need) return a;
    }
    return 0;
}

void TaskEndUIController::onCreate() {
    // Stops scaled time for as long as the page is up; the page itself runs on realNow, which is
    // why beginTime is taken from there.
    time().setScale(0.f);
    auto bind = [&](const eng::Ref<eng::TapListener>& b, void (TaskEndUIController::*m)(eng::Node*)) {
        if (eng::TapListener* t = b.get()) t->onClick.add(this, m);
    };
    bind(okBtn, &TaskEndUIController::OnClickOKBtn);
    bind(restartBtn, &TaskEndUIController::OnClickRestartBtn);
    bind(storeBtn, &TaskEndUIController::OnClickStoreBtn);
    if (GameUIController* hud = GameUIController::instance.get()) {
        // Destroy takes this entry back when the page goes.
        hud->taskEndUIControllor = this;
        hud->DisableLocateLabel();
        setOn(nodeOf(hud->taskBoardController), false);
        setOn(nodeOf(hud->resetPlayerCarBtn), false);
        setOn(nodeOf(hud->outOfAmmoLabel), false);
        hud->player_ShotPressFlag = false;
    }
    if (GameSenceBackBtnCtl* s = GameSenceBackBtnCtl::instance.get())
        s->ChangeGameUIState(GAMEUISTATE::ENDMISSION);
    GlobalInf::showADScreenNum += 1;
    levelUpUIFlag = false;
    // Each click handler tests this flag, so the buttons do nothing until onFrame raises it with
    // the verdict.
    enableBtn = false;
    Platform::showFeatureView(static_cast<int>(FeatureViewPosType::MIDDLE));
    stop(AudioType::ENGINE);
    stop(AudioType::MACHINE_GUN);
    dialogFlag = false;
    // Until Reset runs the page reads as a lost run with nothing to count.
    beginTime = time().realNow();
    lerpFlag = false;
}

void TaskEndUIController::onDestroyed() {
    Destroy();
}

void TaskEndUIController::Destroy() {
    GameUIController* hud = GameUIController::instance.get();
    // The HUD entry is cleared only if it still names this page, so a page that has registered
    // itself since then is not lost.
    if (hud && hud->taskEndUIControllor.get() == this) hud->taskEndUIControllor = nullptr;
}

// The order matters: the record is updated first, then the stars of this run are rated, and only
// then come the layout and the payments, which read starNum and firstGetNewStartIndex. Each call
// with a valid won result pays again, so call it once for a finished run.
void TaskEndUIController::Reset(bool isFail, GAMEMODE mode, int tIndex, int sc, int rewardIndex) {
    beginTime = time().realNow();
    failFlag = isFail;
    gameMode = mode;
    taskIndex = tIndex;
    score = scoreTarget = sc;
    lerpCountTime = 0.f;
    lerpFlag = true;
    const auto caption = Captions(mode);
    setText(taskTypeLabel, caption[0]);
    setText(scoresLabel, caption[1]);

    TaskLabelController* reg = TaskLabelController::instance.get();
    TaskInfo* info = reg ? reg->GetTaskInfo(mode, tIndex) : nullptr;
    // Dropping the row here sends these modes down the same path as a missing table entry.
    if (mode == GAMEMODE::SLOT || caption[0][0] == '\0') info = nullptr;
    TaskRewardInfoList* rewards = TaskRewardInfoList::instance.get();
    const TaskRewardInfo* reward =
        rewards && rewardIndex >= 0 && rewardIndex < static_cast<int>(rewards->taskRewardList.size())
            ? &rewards->taskRewardList[static_cast<size_t>(rewardIndex)]
            : nullptr;
    // Both rows are needed: the mission row to rate the run and the reward row to pay for it.
    validResult = info && reward;
    if (!validResult) {
        // A result the tables cannot place pays and saves nothing; the page still lets the player go on.
        eng::Log::warn("TaskEndUIController.Reset: no mission or reward row for mode " +
                       std::to_string(static_cast<int>(mode)) + ", mission " + std::to_string(tIndex) +
                       ", reward " + std::to_string(rewardIndex) + "; nothing paid");
        taskInfo = info ? *info : TaskInfo{};
        // Marks the run as lost even if the caller reported a win, which also keeps the null info
        // out of the block below.
        failFlag = true;
    } else {
        taskInfo = *info;
    }

    // Says what is new about the record: 0 nothing, 1 the first stars, 2 three stars after an
    // earlier result with fewer, 3 the first stars and all three at once. payMoney chooses between
    // cash and gold by it.
    firstGetNewStartIndex = 0;
    starNum = 0;
    if (!failFlag) {
        // Read before the row is rated again, because the star total and the first-win test below
        // need the value from before this run.
        const int old = info->starNum;
        const int best = info->highestScore;
        // Where lower is better, a best of 0 stands for no record yet; without that test a first
        // time of 50 could never beat it.
        const bool newBest = lowerIsBetter(*info) ? (sc <= best || best == 0) : sc >= best;
        if (newBest) {
            info->highestScore = sc;
            reg->GetTaskStarNum(*info);
            StoreDateController::SetTaskHighestScore(*info);
            if (Controller* c = Controller::instance.get()) {
                // Adds only the difference: improving from one star to three adds 2, so stars
                // already counted are not counted again.
                c->sumStarNum += info->starNum - old;
                c->CountLevel();
            }
            if (old == 0 && info->starNum > 0) {
                firstGetNewStartIndex = info->starNum == 3 ? 3 : 1;
                GlobalInf::completeDifTaskNum += 1;
                // The gift needs a first win in a mission where higher is better, at gameState 1,
                // with the stored flag still 0. The flag raised here later keeps onFrame from
                // unlocking the buttons and makes it reset the dialogue instead.
                if (!lowerIsBetter(*info) && GlobalInf::gameState == 1 &&
                    StoreDateController::GetPrefInt("UpgradeTutorialFlag", 0) == 0) {
                    GlobalInf::upgradeTutorialFlag = true;
                    GlobalInf::cash += 200;
                    StoreDateController::SetCash();
                }
                // New users have their own last state; past the limit a first win no longer moves
                // the game state on.
                const int limit = GlobalInf::newUserFlag ? GameStateController::NEWMAXSTATENUM
                                                         : GameStateController::MAXSTATENUM;
                if (GlobalInf::gameState <= limit)
                    if (GameStateController* g = GameStateController::instance.get()) g->ChangeGameState();
                Platform::flurryEvent_onTaskFirstWin(static_cast<int>(mode), tIndex);
            } else if (old > 0 && info->starNum == 3) {
                firstGetNewStartIndex = 2;
            }
        }
        GlobalInf::completeTaskNum += 1;
        // Rated from this run's score, not from the record, so a weak replay of a mission with
        // three stars shows and pays fewer.
        starNum = RateScore(*info, sc);
        // Copied after the record was updated, so the best score on the page already includes this
        // run.
        taskInfo = *info;
    }

    // A run that did not fail but missed the first star is still laid out and reported as lost.
    const bool won = !failFlag && starNum > 0;
    layout(won);
    if (validResult) {
        if (won)
            Platform::flurryEvent_onTaskWin(static_cast<int>(mode), tIndex);
        else
            Platform::flurryEvent_onTaskFail(static_cast<int>(mode), tIndex);
    }

    // Next star and best.
    if (starNum == 1 || starNum == 2) {
        setText(scoresNextStarLabel, "Next Star :");
        // starNum doubles as the index of the next star: with one star it reads entry 1, the need
        // for two. Using threshold keeps the figure in step with the halved rating on small
        // phones.
        nextStartScoreTarget = threshold(taskInfo, starNum);
        setOn(nodeOf(scoresNextStarLabel), true);
        setOn(nodeOf(scoresNextStarLabelNum), true);
    } else if (starNum == 3) {
        setText(scoresNextStarLabel, "You Have Got Three Stars!");
        setOn(nodeOf(scoresNextStarLabel), true);
        setOn(nodeOf(scoresNextStarLabelNum), false);
        // The value -1 tells countUp to leave this number alone.
        nextStartScoreTarget = -1;
    } else {
        setOn(nodeOf(scoresNextStarLabel), false);
        setOn(nodeOf(scoresNextStarLabelNum), false);
        nextStartScoreTarget = -1;
    }
    bestScoreTarget = taskInfo.highestScore;
    setText(bestScoreLabel, "Best :");

    // Stars slide in from the sides when they show.
    for (auto& s : stars) setOn(s.get(), false);
    if (stars.size() >= 3) {
        if (eng::TweenPos* t = star1TweenPos.get(); t && stars[0]) {
            // The star's own place is the end of the slide and the start lies 50 units further
            // out: a star at x -60 comes from -110. The third star mirrors this to the right.
            t->to = stars[0]->localPos();
            t->from = t->to - eng::vec3(50.f, 0.f, 0.f);
        }
        if (eng::TweenPos* t = star3TweenPos.get(); t && stars[2]) {
            t->to = stars[2]->localPos();
            t->from = t->to + eng::vec3(50.f, 0.f, 0.f);
        }
    }

    static constexpr const char* kVerdict[] = {"bad", "good", "excellent", "perfect"};
    if (eng::SpriteWidget* v = gameLabelPic.get()) {
        v->setSprite(kVerdict[std::clamp(starNum, 0, 3)]);
        // Hidden until labelTime; onFrame takes the hidden state as the sign that the verdict has
        // not been shown yet.
        setOn(v->node(), false);
    }
    if (starNum >= 1) GlobalInf::dailyCompleteTaskNum += 1;
    if (starNum == 3) {
        GlobalInf::threeStarTaskNum += 1;
        Platform::flurryEvent_onTask3Stars(static_cast<int>(mode), tIndex);
    }
    // The verdict waits longer when more stars have to appear: 1 s without stars, 2.2 s with
    // three.
    labelTime = static_cast<float>(starNum) * 0.4f + 1.f;

    // All three calls are made even without a reward, because each one first hides its widgets and
    // clears its flags.
    payMoney(validResult ? reward : nullptr);
    rollKit(validResult ? reward : nullptr);
    rollItem(validResult ? reward : nullptr);
    play(AudioType::NUM_ROLL);
}

// The two buttons mirror each other about x 0. At a width of 800 they stand at 80 and -80 after a
// win and at 128 and -128 after a loss.
void TaskEndUIController::layout(bool won) {
    const float w = GlobalDefine::screenRatioWidth;
    setOn(successObjRoot.get(), won);
    setOn(failObjRoot.get(), !won);
    const float x = (won ? kWonButtonX : kLostButtonX) * w;
    if (eng::Node* n = nodeOf(okBtn)) n->setLocalPos(eng::vec3(x, kButtonY, 0.f));
    if (eng::Node* n = nodeOf(restartBtn)) n->setLocalPos(eng::vec3(-x, kButtonY, 0.f));
}

// Pays either cash or gold, never both: gold when the record gained something new, cash for a run
// that only repeats. The label stays hidden here, and cashFlag or goldFlag tells onFrame which
// picture to show with it.
void TaskEndUIController::payMoney(const TaskRewardInfo* reward) {
    setOn(nodeOf(moneyLabel), false);
    setOn(nodeOf(cashPic), false);
    setOn(nodeOf(goldPic), false);
    cashFlag = goldFlag = false;
    rewardMoney = 0;
    if (!reward) return;
    if (firstGetNewStartIndex == 0) {
        if (starNum < 1) return;
        const int pay[] = {reward->cashOneStar, reward->cashTwoStar, reward->cashThreeStar};
        // Two stars pick entry 1, the cash for two stars. The clamp keeps the index within the
        // three entries.
        rewardMoney = pay[std::clamp(starNum, 1, 3) - 1];
        GlobalInf::cash += rewardMoney;
        GlobalInf::totalCashEarned += rewardMoney;
        StoreDateController::SetCash();
        StoreDateController::SetTotalCashEarned(GlobalInf::totalCashEarned);
        cashFlag = true;
        setText(moneyLabel, "Cash : " + std::to_string(rewardMoney));
        return;
    }
    int gold = 0;
    if (firstGetNewStartIndex == 1) gold = reward->firstGold;
    if (firstGetNewStartIndex == 2) gold = reward->threeStarGold;
    // First stars and three stars in one run earn both amounts: 5 and 10 would pay 15.
    if (firstGetNewStartIndex == 3) gold = reward->firstGold + reward->threeStarGold;
    rewardMoney = gold;
    GlobalInf::gold += gold;
    StoreDateController::SetGold();
    GlobalInf::totalGoldEarned += gold;
    StoreDateController::SetTotalGoldEarned();
    goldFlag = true;
    setText(moneyLabel, "Gold : " + std::to_string(rewardMoney));
}

// Needs two stars. healthToolKitFlag ends as 0 for no kit, 1 for a health kit and 2 for a tool
// kit.
void TaskEndUIController::rollKit(const TaskRewardInfo* reward) {
    healthToolKitFlag = 0;
    kitFlag = false;
    setOn(nodeOf(kitPic), false);
    setOn(nodeOf(kitLabel), false);
    if (!reward || starNum < 2) return;
    // A roll equal to the rate still wins: with a rate of 30, a roll of 30 gives a kit and 31 does
    // not.
    if (reward->kitRate < eng::rnd().rangeInt(0, 100)) return;
    kitFlag = true;
    // A second roll, separate from the first, decides which of the two kits it is.
    if (eng::rnd().rangeInt(0, 2) == 0) {
        healthToolKitFlag = 2;
        setText(kitLabel, "ToolKit * 1");
        GlobalInf::toolKitNum += 1;
        StoreDateController::SetToolKitNum(GlobalInf::toolKitNum);
    } else {
        healthToolKitFlag = 1;
        setText(kitLabel, "HealthKit * 1");
        GlobalInf::healthKitNum += 1;
        StoreDateController::SetHealthKitNum(GlobalInf::healthKitNum);
    }
}

// Needs three stars and gives at most one item. The count is saved at once, while the flag set
// here only lets onFrame show the picture and name later.
void TaskEndUIController::rollItem(const TaskRewardInfo* reward) {
    for (auto* p : {&carPic, &handGunPic, &machineGunPic}) setOn(nodeOf(*p), false);
    setOn(nodeOf(itemLabel), false);
    carFlag = handGunFlag = machineGunFlag = false;
    if (!reward || starNum != 3) return;
    const int r = eng::rnd().rangeInt(0, 100);
    const TaskEndItemInfo* pick = nullptr;
    // The first entry whose rate reaches the roll wins, so the rates have to rise along the list.
    // With 10, 30 and 60, a roll of 25 takes the second entry and a roll of 61 gives nothing.
    for (const TaskEndItemInfo& e : reward->itemList)
        if (e.rate >= r) {
            pick = &e;
            break;
        }
    if (!pick) return;
    itemType = pick->itemType;
    itemIndex = pick->index;
    TaskRewardInfoList* lists = TaskRewardInfoList::instance.get();
    const std::vector<std::string>* names = nullptr;
    if (lists) {
        if (itemType == ITEMTYPE::CAR) names = &lists->carName;
        if (itemType == ITEMTYPE::MACHINEGUN) names = &lists->machineGunName;
        if (itemType == ITEMTYPE::HANDGUN) names = &lists->handGunName;
    }
    if (!names) return;  // another kind ends the scan without an item
    // Checked before any count is saved, since the same index is used both for the name and for
    // the stored count.
    if (itemIndex < 0 || itemIndex >= static_cast<int>(names->size())) {
        eng::Log::warn("TaskEndUIController.Reset: reward item " + std::to_string(itemIndex) +
                       " is outside its name list; no item given");
        return;
    }
    const std::string& name = (*names)[static_cast<size_t>(itemIndex)];
    if (itemType == ITEMTYPE::CAR) {
        // The old count is read first so that the event is sent only for the first one owned. The
        // two gun branches work the same way.
        const int n = StoreDateController::GetCarNum(itemIndex);
        if (n == 0) Platform::flurryEvent_onEquipmentCarGetReward(itemIndex);
        StoreDateController::SetCarNum(itemIndex, n + 1);
        carFlag = true;
    } else if (itemType == ITEMTYPE::MACHINEGUN) {
        const int n = StoreDateController::GetMachineGunNum(itemIndex);
        if (n == 0) Platform::flurryEvent_onEquipmentMachineGunGetReward(itemIndex);
        StoreDateController::SetMachineGunNum(itemIndex, n + 1);
        machineGunFlag = true;
    } else {
        const int n = StoreDateController::GetHandGunNum(itemIndex);
        if (n == 0) Platform::flurryEvent_onEquipmentHandGunGetReward(itemIndex);
        StoreDateController::SetHandGunNum(itemIndex, n + 1);
        handGunFlag = true;
    }
    setText(itemLabel, name);
}

void TaskEndUIController::onFrame() {
    const float t = static_cast<float>(time().realNow() - beginTime);
    Controller* ctl = Controller::instance.get();
    const bool levelUpDue = ctl && ctl->levelUpFlag;
    GameUIController* hud = GameUIController::instance.get();

    // The hidden verdict makes this block run once: showing the node ends the condition.
    if (eng::Node* v = nodeOf(gameLabelPic); v && t > labelTime && !v->ownActive()) {
        setOn(v, true);
        play(AudioType::STAR_LABEL);
        // With a level-up, a dialogue or the tutorial due, the buttons stay locked here, so the
        // player cannot leave before it appears.
        if (!levelUpDue && !dialogFlag && !GlobalInf::upgradeTutorialFlag) enableBtn = true;
        if (ADShowController* ad = ADShowController::instance.get()) {
            ad->showFlag = false;
            ad->countTime = 0.f;
        }
        if (!GlobalInf::upgradeTutorialFlag && !dialogFlag) Platform::showFullScreenSmall();
    }
    if (levelUpDue && t > labelTime + kPopupDelay && !levelUpUIFlag) {
        // Both follow-up blocks share this flag, so only one of them runs for a page, and the
        // level-up comes first when both are due.
        levelUpUIFlag = true;
        if (GameSenceBackBtnCtl* s = GameSenceBackBtnCtl::instance.get())
            s->ChangeGameUIState(GAMEUISTATE::LEVELUP);
        if (eng::Node* page = CityPages::Open(world(), "UI/LevelUpUI", node()->parent()))
            levelUpUIController = page->find<LevelUpUIController>();
    }
    if ((dialogFlag || GlobalInf::upgradeTutorialFlag) && !levelUpUIFlag && t > labelTime + kPopupDelay) {
        levelUpUIFlag = true;
        if (hud) {
            setOn(nodeOf(hud->stateUIController), false);
            if (DialogUIController* d = hud->dialogUIController.get()) d->Reset();
        }
    }
    // Acts only on a star that is still hidden, so the sound plays once although the test is
    // repeated every frame.
    auto showStar = [&](size_t i) {
        if (i < stars.size() && stars[i] && !stars[i]->ownActive()) {
            stars[i]->setOwnActive(true);
            play(AudioType::STAR);
        }
    };
    if (t > kStar3Time && starNum > 2) showStar(2);
    if (t > kStar2Time && starNum > 1) showStar(1);
    // Of the four stages below, only the first whose time has passed runs in a frame. Each one
    // tests whether its picture is still hidden, so it does its work once.
    if (t > kStar1Time) {
        if (starNum > 0) showStar(0);
    } else if (t > kItemTime) {
        const float w = GlobalDefine::screenRatioWidth;
        // rollItem sets at most one of these three flags; with none set there is no picture and
        // this stage does nothing.
        eng::SpriteWidget* pic = carFlag          ? carPic.get()
                                 : handGunFlag    ? handGunPic.get()
                                 : machineGunFlag ? machineGunPic.get()
                                                  : nullptr;
        if (pic && !pic->node()->ownActive()) {
            // The item moves to the lower row when a kit is shown as well, and takes the upper one
            // when it stands alone.
            const float y = kitFlag ? kItemYWithKit : kItemYAlone;
            pic->node()->setLocalPos(eng::vec3(kItemPicX * w, y, 0.f));
            setOn(pic->node(), true);
            if (eng::Node* l = nodeOf(itemLabel)) {
                l->setLocalPos(eng::vec3(kItemLabelX * w, y, 0.f));
                l->setOwnActive(true);
            }
        }
    } else if (t > kKitTime) {
        if (kitFlag && !shown(nodeOf(kitPic))) {
            setOn(nodeOf(kitPic), true);
            setOn(nodeOf(kitLabel), true);
        }
    } else if (t > kMoneyTime) {
        eng::Node* pic = cashFlag ? nodeOf(cashPic) : goldFlag ? nodeOf(goldPic) : nullptr;
        if (pic && !pic->ownActive()) {
            pic->setOwnActive(true);
            setOn(nodeOf(moneyLabel), true);
        }
    }
    if (lerpFlag) countUp(t);
}

// Twice the elapsed time serves as the progress, so the numbers arrive after half a second: at
// 0.25 s a target of 300 shows 150. All of them share one progress and finish together.
void TaskEndUIController::countUp(float t) {
    lerpCountTime = 2.f * t;
    const float p = std::clamp(lerpCountTime, 0.f, 1.f);
    const char* unit = taskInfo.inverseScoresFlag ? "s" : "";
    auto num = [&](int target) {
        return std::to_string(static_cast<int>(p * static_cast<float>(target))) + unit;
    };
    setText(scoresLabelNum, num(scoreTarget));
    setText(bestScoreLabelNum, num(bestScoreTarget));
    if (nextStartScoreTarget != -1) setText(scoresNextStarLabelNum, num(nextStartScoreTarget));
    // The progress is clamped to 1, so this last pass has already written the full targets before
    // the counting and its sound stop.
    if (lerpCountTime >= 1.f) {
        lerpFlag = false;
        stop(AudioType::NUM_ROLL);
    }
}

void TaskEndUIController::OnClickOKBtn(eng::Node*) {
    if (!enableBtn) return;
    enableBtn = false;  // one leave per page
    time().setScale(1.f);
    if (BlackScreen* b = BlackScreen::instance.get()) b->TurnOffScreen();
    // The page has to stay alive through the delay, because the timer calls ChangeMode on this
    // component.
    after("ChangeMode", kLeaveDelay);
    if (GameSenceBackBtnCtl* s = GameSenceBackBtnCtl::instance.get()) s->PopGameUIState();
    Platform::hideFeatureView();
}

// Goes back to the normal mode before the screen is turned on again, so the change happens between
// TurnOffScreen in the OK handler and TurnOnScreen here.
void TaskEndUIController::ChangeMode() {
    if (dialogFlag)
        if (Controller* c = Controller::instance.get()) c->CountLevel();
    if (GameController* gc = GameController::instance.get()) gc->ChangeMode(GAMEMODE::NORMAL, 0);
    if (BlackScreen* b = BlackScreen::instance.get()) b->TurnOnScreen();
    // Deferred, since this method is still running on a component of the node.
    world().destroyLater(node());
}

// Starts the same mission again through the HUD's check button. Each branch prepares what its mode
// needs, calls confirm, and the page itself goes after the delay.
void TaskEndUIController::OnClickRestartBtn(eng::Node*) {
    if (!enableBtn) return;
    time().setScale(1.f);
    GameUIController* hud = GameUIController::instance.get();
    GameController* gc = GameController::instance.get();
    // The deliver branch passes false and so leaves the HUD's gameMode as it is; the others set it
    // first because the handler called next takes no mode.
    auto confirm = [&](GAMEMODE kind, bool setKind) {
        if (!hud) return;
        if (setKind) hud->gameMode = kind;
        hud->OnClickTaskCheckBtn(nullptr);
    };
    auto clearAI = [] {
        if (CitySenceController* c = CitySenceController::instance.get()) c->ClearAI();
    };
    // May be null. A dynamic_cast of null gives null, so the branches below then skip the mode's
    // own preparation and still confirm.
    GameModeController* cur = gc ? gc->curMode.get() : nullptr;
    const GAMEMODE running = gc ? gc->curGameMode : GAMEMODE::NORMAL;
    // Driving and survival are recognised by the mode object, the rest by the mode value. Testing
    // cur first keeps an unset mode from matching an unset driveMode.
    if (cur && gc && cur == gc->driveMode.get()) {
        if (auto* m = dynamic_cast<DrivingModeController*>(cur)) m->restartFlag = true;
        confirm(GAMEMODE::DRIVING0, true);
    } else if (running == GAMEMODE::DELIVER) {
        if (auto* m = dynamic_cast<DeliverModeController*>(cur)) {
            setOn(nodeOf(m->finishLabel), false);
            m->restartFlag = true;
        }
        confirm(GAMEMODE::DELIVER, false);
    } else if (cur && gc && cur == gc->survivalMode.get()) {
        confirm(GAMEMODE::SURVIVAL, true);
    } else {
        switch (running) {
            case GAMEMODE::GUNKILLING:
                confirm(GAMEMODE::GUNKILLING, true);
                clearAI();
                break;
            case GAMEMODE::CARKILLING: {
                if (auto* m = dynamic_cast<CarKillingModeControllor*>(cur)) m->restartFlag = true;
                confirm(GAMEMODE::CARKILLING, true);
                PlayerController* p = PlayerController::instance.get();
                if (p && p->car) {
                    // Kept in a local, so the steps below work on the same car even if p->car
                    // changes while the player is leaving it.
                    VechicleController* car = p->car.get();
                    p->QuitGetOnCar();
                    car->OnDisableCar();
                    p->CamFollowVehicle(false);
                    p->GetOffCarDone();
                    const eng::vec3 e = p->node()->euler();
                    // Keeps only the heading, so a tilt of the car does not stay with the player:
                    // (10, 90, 5) becomes (0, 90, 0).
                    p->node()->setEuler(eng::vec3(0.f, e.y, 0.f));
                    if (hud) {
                        setOn(hud->playerUI.get(), false);
                        setOn(hud->controlUI.get(), false);
                    }
                }
                clearAI();
                break;
            }
            case GAMEMODE::SKILLDRIVING:
                if (auto* m = dynamic_cast<SkillDrivingMode*>(cur)) m->restartFlag = true;
                confirm(GAMEMODE::SKILLDRIVING, true);
                break;
            case GAMEMODE::ROBCAR:
                if (auto* m = dynamic_cast<RobCarModeController*>(cur)) {
                    setOn(m->finishLabel.get(), false);
                    m->restartFlag = true;
                }
                confirm(GAMEMODE::ROBCAR, true);
                break;
            case GAMEMODE::FIGHTING:
                confirm(GAMEMODE::FIGHTING, true);
                break;
            case GAMEMODE::ROBMOTOR:
                if (auto* m = dynamic_cast<RobMotorModeController*>(cur)) {
                    setOn(m->finishLabel.get(), false);
                    m->restartFlag = true;
                }
                confirm(GAMEMODE::ROBMOTOR, true);
                break;
            default:
                break;
        }
    }
    after("Restart", kLeaveDelay);
    if (GameSenceBackBtnCtl* s = GameSenceBackBtnCtl::instance.get()) s->PopGameUIState();
    Platform::hideFeatureView();
    enableBtn = false;
    GlobalInf::restarFlag = true;
}

// Only removes the page; the new run was already requested by confirm in the click handler.
void TaskEndUIController::Restart() {
    world().destroyLater(node());
}

void TaskEndUIController::OnClickStoreBtn(eng::Node*) {
    if (!enableBtn) return;
    enableBtn = false;
    // Decides which store page to return to: the gun page after these four modes, the car page
    // after the others. Exactly one of the two flags below ends up true.
    const bool gunPage = gameMode == GAMEMODE::SURVIVAL || gameMode == GAMEMODE::GUNKILLING ||
                         gameMode == GAMEMODE::FIGHTING || gameMode == GAMEMODE::ROBMOTOR;
    GlobalInf::backToHandGunPageFlag = gunPage;
    GlobalInf::backToCarPageFlag = !gunPage;
    if (GameController* gc = GameController::instance.get())
        GlobalInf::playerHealthVal = gc->citySenceHealthVal;
    // Set before the loading scene is requested, so the name of the scene to follow is already in
    // place when that one starts.
    GlobalInf::nextSence = "MenuSence";
    if (auto* scenes = engine().get<eng::Scenes>()) scenes->loadScene("LoadingSence");
    PauseUIControllor::FlushOnLeavingCity();
    Platform::hideFeatureView();
}

}  // namespace city
