// Whole-loop scenarios on the shipped city, played by the pilot through input only. Each launch of the game
// is a process of its own (a child of the test), so a restart is a real one; the saves are read back by the
// test from the data folder the launches share. The pilot's server clock goes on across the launches.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/math/Math.h"
#include "engine/scene/Scenes.h"
#include "engine/store/KvStore.h"
#include "engine/ui/TapListener.h"
#include "engine/ui/TextWidget.h"
#include "engine/ui/Ui.h"
#include "game/ai/AIController.h"
#include "game/city/GameController.h"
#include "game/city/NPCPoolController.h"
#include "game/city/PoliceLevelCtl.h"
#include "game/foundation/GlobalInf.h"
#include "game/foundation/StoreDateController.h"
#include "game/gameui/DialogUIController.h"
#include "game/gameui/GameUIController.h"
#include "game/gameui/MyVexuJoyStick.h"
#include "game/gameui/RatePageController.h"
#include "game/gameui/TaskEndUIController.h"
#include "game/menu/MenuSenceBackBtnCtl.h"
#include "game/menu/MenuSenceController.h"
#include "game/menu/MenuSenceTutorialController.h"
#include "game/menu/StartMenuController.h"
#include "game/missions/GameSenceTutorialController.h"
#include "game/missions/GunKillingModeControllor.h"
#include "game/missions/TaskBoxUIController.h"
#include "game/missions/TaskLabelUIController.h"
#include "game/player/CarManage.h"
#include "game/player/HealthController.h"
#include "game/player/PlayerController.h"
#include "game/player/VechicleController.h"
#include "programs/GameSession.h"
#include "tests/pilot/ScenarioPilot.h"

namespace city::test {
namespace {

namespace fs = std::filesystem;
using S = GAMETUTORIALSTATE;

/// A folder a scenario leaves for the next one (its CTest fixture) and for inspection when it fails.
fs::path loopDir(const char* name) {
    return fs::path(CITY_LOOP_DIR) / name;
}

void check(bool ok, const std::string& what) {
    if (!ok) throw PilotFailure("check failed: " + what);
}

// The pilot's clock goes on from where the last launch of the folder left it.
int64_t readClock(const fs::path& base) {
    std::ifstream in(base / "clock");
    int64_t t = 1'900'000'000;
    in >> t;
    return t;
}

// Runs one launch in a child process; its failures are printed there and come back as its exit status.
int launch(const fs::path& base, unsigned long long seed, bool sandbox,
           const std::function<void(ScenarioPilot&)>& play) {
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        int code = 0;
        try {
            ScenarioPilot pilot;
            ScenarioPilot::Launch l;
            l.dataDir = (base / "data").string();
            l.seed = seed;
            l.sandboxPurchases = sandbox;
            l.clockStart = readClock(base);
            l.logPath = (base / "pilot.log").string();
            pilot.open(l);
            play(pilot);
            const int64_t end = pilot.clock();
            pilot.close();
            std::ofstream(base / "clock") << end;
        } catch (const std::exception& e) {
            std::fprintf(stderr, "pilot: %s\n", e.what());
            code = 1;
        }
        std::fflush(stdout);
        std::fflush(stderr);
        ::_exit(code);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string sceneName(ScenarioPilot& p) {
    return p.session().scenes().sceneName();
}

std::string tutorialState() {
    const GameSenceTutorialController* t = GameSenceTutorialController::instance.get();
    std::string s = t ? "tutorial state " + std::to_string(static_cast<int>(t->curState)) : "no tutorial";
    if (const PlayerController* p = PlayerController::instance.get()) {
        const eng::vec3 at = p->node()->pos();
        if (const GameUIController* h = GameUIController::instance.get(); h && h->joyStick)
            s += ", stick " + std::to_string(h->joyStick->position.x) + " " +
                 std::to_string(h->joyStick->position.y) + (h->joyStick->isPressed ? " pressed" : "") +
                 (h->joyStick->enableFlag ? " on" : " off") +
                 (h->joyStick->node()->isActive() ? " shown" : " hidden");
        if (const GameSenceTutorialController* t = GameSenceTutorialController::instance.get();
            t && t->lastAI) {
            const AIController* ai = t->lastAI.get();
            const eng::vec3 g = ai->node()->pos();
            s += ", gangster at (" + std::to_string(g.x) + ", " + std::to_string(g.z) + ") health " +
                 std::to_string(ai->healthCtl ? ai->healthCtl->healthVal : -1.f) +
                 (p->fireTarget ? " targeted" : " not targeted");
        }
        s += ", player at (" + std::to_string(at.x) + ", " + std::to_string(at.y) + ", " +
             std::to_string(at.z) + ")";
    }
    return s;
}

int playerCars(ScenarioPilot& p) {
    int n = 0;
    for (eng::Node* r : p.session().engine().world().roots())
        n += r->name() == "PlayerCar" && !r->destroyPending();
    return n;
}

eng::Node* nodeOf(const eng::Ref<eng::TapListener>& b) {
    return b ? b->node() : nullptr;
}

// Follows every change of the tutorial's state from its current one (a state may last less than a frame).
void follow(std::vector<int>& seen) {
    GameSenceTutorialController* t = GameSenceTutorialController::instance.get();
    check(t, "a tutorial to follow");
    seen = {static_cast<int>(t->curState)};
    t->onStateChanged.add([&seen](S s) { seen.push_back(static_cast<int>(s)); });
}

// The first-launch tutorial's opening by the screen alone: the welcome's continue, a swipe on the camera
// area, the stick shown and pushed, a walk by the stick to the marked point; the wanted level is checked
// after every frame.
void playTutorialOpening(ScenarioPilot& p) {
    const auto tut = [] { return GameSenceTutorialController::instance.get(); };
    const auto in = [&](S s) { return [&, s] { return tut() && tut()->curState == s; }; };
    std::string wanted;
    const auto watch = [&] {
        if (PoliceLevelCtl::level != 0 && wanted.empty())
            wanted = "wanted level " + std::to_string(PoliceLevelCtl::level);
    };
    GameUIController* hud = GameUIController::instance.get();
    PlayerController* player = PlayerController::instance.get();
    check(hud && player && hud->joyStick, "the HUD with its stick and the player in the city");

    p.step("the welcome", 300, "WELCOME", in(S::WELCOME), watch, tutorialState);
    p.tap(nodeOf(tut()->continueBtn), "continue");
    p.step("the camera hint", 200, "MOVE", in(S::MOVE), watch, tutorialState);
    p.swipe(-354.f);
    p.step("the stick hint", 300, "VIEW", in(S::VIEW), watch, tutorialState);
    p.step(
        "the stick shown", 120, "the stick's area on screen",
        [&] { return p.tappable(nodeOf(hud->joyStick->joyStickAreaBtn)); }, watch);
    const eng::vec3 start = player->node()->pos();
    p.step(
        "a push on the stick", 300, "MOVE_ARRIVE", in(S::MOVE_ARRIVE),
        [&] {
            watch();
            p.stickToward(start + eng::vec3(0.f, 0.f, -3.f));
        },
        tutorialState);
    p.releaseStick();
    const eng::vec3 mark = tut()->moveTargetObj->pos();
    p.step(
        "the marked point", 600, "CHOOSETARGET", in(S::CHOOSETARGET),
        [&] {
            watch();
            p.stickToward(mark);
        },
        tutorialState);
    p.releaseStick();
    p.frames(30);
    watch();
    check(wanted.empty(), wanted + " during the tutorial");
}

// The rest of the tutorial by the screen, from the first gangster to free roam: tap him, walk up and punch
// him down, walk to the dropped hand gun, change weapon, tap and shoot the second, walk to the car's door and
// take it, choose the buttons and OK, drive, close the rate page.
void playTutorialRest(ScenarioPilot& p) {
    const auto tut = [] { return GameSenceTutorialController::instance.get(); };
    const auto in = [&](S s) { return [&, s] { return tut() && tut()->curState == s; }; };
    std::string wanted;
    const auto watch = [&] {
        if (PoliceLevelCtl::level != 0 && wanted.empty())
            wanted = "wanted level " + std::to_string(PoliceLevelCtl::level);
    };
    GameUIController* hud = GameUIController::instance.get();
    int tick = 0;
    // Taps the gangster on screen every half second until he is the target.
    const auto tapGangster = [&] {
        watch();
        AIController* ai = tut()->lastAI.get();
        if (!ai || ++tick % 30 != 0) return;
        const eng::vec3 body = ai->node()->pos() + eng::vec3(0.f, 1.f, 0.f);
        if (p.lookAt(body)) p.tapWorld(body);
    };
    // Short presses of a button, as a thumb does, while the stick walks toward a point (when given).
    const auto hammer = [&](eng::Node* button, const std::function<eng::vec3()>& toward) {
        return [&, button, toward] {
            watch();
            if (toward) p.stickToward(toward());
            const int t = tick++ % 20;
            if (t == 0 && p.tappable(button)) p.press(button, 1, "button");
            if (t == 10) p.release(1);
        };
    };
    p.step("gangster 1 targeted", 300, "PUNCH", in(S::PUNCH), tapGangster, tutorialState);
    const auto gangster = [&] {
        AIController* ai = tut() ? tut()->lastAI.get() : nullptr;
        return ai ? ai->node()->pos() : PlayerController::instance->node()->pos();
    };
    p.step("gangster 1 punched down", 1800, "PICKUP", in(S::PICKUP),
           hammer(nodeOf(hud->player_BoxingBtn), gangster), tutorialState);
    p.release(1);
    const eng::vec3 drop = tut()->aiPos;
    p.step(
        "the hand gun picked up", 900, "CHANGE_WEAPON", in(S::CHANGE_WEAPON),
        [&] {
            watch();
            p.stickToward(drop);
        },
        tutorialState);
    p.releaseStick();
    p.step(
        "the weapon change shown", 120, "the change button on screen",
        [&] { return p.tappable(nodeOf(hud->ctl_LeftChangeBtn)); }, watch);
    p.tap(nodeOf(hud->ctl_LeftChangeBtn), "weapon change");
    p.step("gangster 2 shown", 300, "SHOOT_CLICK", in(S::SHOOT_CLICK), watch, tutorialState);
    tick = 0;
    p.step("gangster 2 targeted", 300, "SHOOT", in(S::SHOOT), tapGangster, tutorialState);
    tick = 0;
    p.step("gangster 2 shot down", 1800, "GETONCAR", in(S::GETONCAR), hammer(nodeOf(hud->player_ShotBtn), {}),
           tutorialState);
    p.release(1);
    p.frames(60);
    VechicleController* car = CarManage::instance ? CarManage::instance->playerCar.get() : nullptr;
    check(car && car->getOnPoint, "the tutorial's car with its door");
    const eng::vec3 door = car->getOnPoint->toWorld(eng::vec3(-0.5f, 0.f, -1.f));
    p.step(
        "the car's door", 900, "GETONCARBTN", in(S::GETONCARBTN),
        [&] {
            watch();
            // A collectable on the way opens its dialog over a frozen game: its OK closes it.
            if (DialogUIController* d = hud->dialogUIController.get();
                d && d->node()->isActive() && p.tappable(nodeOf(d->okBtn))) {
                p.releaseStick();
                p.tap(nodeOf(d->okBtn), "the dialog's OK");
                return;
            }
            p.stickToward(door);
        },
        tutorialState);
    p.releaseStick();
    p.step(
        "the door button shown", 120, "the door button on screen",
        [&] { return p.tappable(nodeOf(hud->ctl_GetOnCarBtn)); }, watch);
    p.tap(nodeOf(hud->ctl_GetOnCarBtn), "the door button");
    p.step("the drive-mode chooser", 600, "DRIVEMODE", in(S::DRIVEMODE), watch, tutorialState);
    p.frames(10);
    p.tap(nodeOf(tut()->handleBtn), "buttons");
    p.tap(nodeOf(tut()->okBtn), "OK");
    p.step("the drive", 300, "DRIVE", in(S::DRIVE), watch, tutorialState);
    p.step(
        "the hand-over", 900, "the tutorial gone and the rate page",
        [&] {
            watch();
            return !tut() && RatePageController::instance && RatePageController::instance->node()->isActive();
        },
        {}, tutorialState);
    check(wanted.empty(), wanted + " during the tutorial");
    p.frames(30);
    p.tap(nodeOf(RatePageController::instance->closeBtn), "the rate page's close");
    p.frames(60);
}

// Reads an int of a store in a folder ("" when absent).
std::string saved(const fs::path& db, const char* key) {
    auto kv = eng::openSqliteKv(db.string());
    if (!kv || !kv->has(key)) return "";
    return std::to_string(kv->getInt(key, 0));
}

std::vector<int> tutorialSteps(const fs::path& analytics) {
    std::ifstream log(analytics);
    std::vector<int> steps;
    for (std::string line; std::getline(log, line);)
        if (line.find("flurryEvent_onTutorialState") != std::string::npos) {
            const size_t a = line.find('[');
            steps.push_back(std::stoi(line.substr(a + 1)));
        }
    return steps;
}

StartMenuController* startMenu(ScenarioPilot& p) {
    for (eng::Node* r : p.session().engine().world().roots())
        for (StartMenuController* m : r->findAllBelow<StartMenuController>())
            if (m->node()->isActive()) return m;
    return nullptr;
}

// Scenario A: a first launch on an empty folder played by the screen through the whole tutorial into free
// roam, then a restart that opens the menu with what the stand-in host and the tutorial left.
TEST(LoopScenario, FirstLaunchThroughTheTutorialToFreeRoamThenTheMenuAfterARestart) {
    const fs::path base = loopDir("scenario-a");
    fs::remove_all(base);
    fs::create_directories(base / "data");
    const int first = launch(base, 1, false, [](ScenarioPilot& p) {
        p.step(
            "the loading scene", 900, "the city with its tutorial",
            [&] { return sceneName(p) == "Trivanes" && GameSenceTutorialController::instance; }, {},
            [&] { return "scene " + sceneName(p); });
        std::vector<int> seen;
        follow(seen);
        playTutorialOpening(p);
        playTutorialRest(p);
        std::vector<int> order;
        for (S s : GameSenceTutorialController::kPlayOrder) order.push_back(static_cast<int>(s));
        std::string got;
        for (int s : seen) got += std::to_string(s) + " ";
        check(seen == order, "every state in its play order, saw " + got);
        check(GameController::instance && GameController::instance->curGameMode == GAMEMODE::NORMAL,
              "free roam");
        check(!GameSenceTutorialController::instance, "the tutorial gone");
        check(playerCars(p) == 1, "one player car, found " + std::to_string(playerCars(p)));
        p.frames(120);
    });
    ASSERT_EQ(first, 0) << "the first launch (the pilot's lines above); folder left in " << base;
    const fs::path prefs = base / "data" / "prefs.db";
    EXPECT_EQ(saved(prefs, "firstOpenGameFlag"), "1");
    EXPECT_EQ(saved(prefs, "NewUser"), "1");
    EXPECT_EQ(saved(prefs, "handGunNum_0"), "1");
    EXPECT_EQ(saved(prefs, "handgunIndex"), "0");
    EXPECT_EQ(saved(prefs, "carNum_0"), "1");
    EXPECT_EQ(saved(prefs, "playerCarIndex"), "0");
    EXPECT_EQ(saved(prefs, "controlType"), "0") << "the pilot chose the buttons";
    EXPECT_EQ(tutorialSteps(base / "data" / "analytics.log"),
              (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 9, 8, 10, 11, 12, 13}));
    const int64_t clockAfterFirst = readClock(base);
    EXPECT_GT(clockAfterFirst, 1'900'000'000) << "the pilot's clock ran with the frames";

    const int second = launch(base, 1, false, [](ScenarioPilot& p) {
        p.step(
            "the menu", 900, "the start menu", [&] { return sceneName(p) == "MenuSence" && startMenu(p); },
            {}, [&] { return "scene " + sceneName(p); });
        p.frames(60);
        check(GlobalInf::cash >= 1000, "cash 1000 and the pick-ups, is " + std::to_string(GlobalInf::cash));
        check(GlobalInf::gold == 10, "gold 10, is " + std::to_string(GlobalInf::gold));
        StartMenuController* m = startMenu(p);
        check(m && m->hartCountLabel && m->hartCountLabel->text() == "3/3", "hearts 3/3");
        check(m && m->hartCountTimeLabel && m->hartCountTimeLabel->text() == "MAX", "hearts MAX");
    });
    EXPECT_EQ(second, 0) << "the restart; folder left in " << base;
    EXPECT_GE(readClock(base), clockAfterFirst) << "the clock went on across the restart";
}

constexpr const char* kStore = "UIRoot/MenuRoot/StoreMenu";
constexpr const char* kCashPage = "UIRoot/TopLine/rechargeRoot/CashPage";
constexpr const char* kHandGuns = "UIRoot/MenuRoot/StoreMenu/storeMenuObj/shopPageRoot/HandGunPage/Content";

std::string menuPage() {
    return MenuSenceBackBtnCtl::Describe();
}

// Waits until the widget at path can be tapped (pages open with a clip), then taps it.
void tapWhenShown(ScenarioPilot& p, const std::string& path, int budget = 300) {
    p.step(
        "waiting for " + path, budget, path + " on screen", [&] { return p.tappable(p.find(path)); }, {},
        [] { return menuPage(); });
    p.tap(path);
}

// The store's back button refuses taps for a moment after the store opens: tap again, as a player would.
void backToTheMainPage(ScenarioPilot& p) {
    const std::string back = std::string(kStore) + "/Top/backBtn";
    int tick = 0;
    p.step(
        "back on the main page", 600, "menu page MAINPAGE, history 0",
        [] { return menuPage() == "menu page MAINPAGE, history 0"; },
        [&] {
            if (tick++ % 60 == 0 && p.tappable(p.find(back))) p.tap(back);
        },
        [] { return menuPage(); });
}

// Scenario B's menu part, on a copy of scenario A's folder: the bar's cash page and pack 0 bought with
// sandbox purchases, then the Revolver (hand gun 1) bought for cash in the store; a restart keeps both.
TEST(LoopScenario, ALaterLaunchBuysCashAndTheRevolverAndARestartKeepsThem) {
    const fs::path from = loopDir("scenario-a");
    ASSERT_TRUE(fs::exists(from / "data" / "prefs.db")) << "scenario A leaves its folder first";
    const fs::path base = loopDir("scenario-b");
    fs::remove_all(base);
    fs::copy(from, base, fs::copy_options::recursive);
    fs::remove(base / "pilot.log");
    const int spentBefore = std::stoi("0" + saved(base / "data" / "prefs.db", "TotalCashSpent"));
    const int earnedBefore = std::stoi("0" + saved(base / "data" / "prefs.db", "TotalCashEarned"));
    const int first = launch(base, 1, true, [&](ScenarioPilot& p) {
        p.step(
            "the menu", 900, "the start menu", [&] { return sceneName(p) == "MenuSence" && startMenu(p); },
            {}, [&] { return "scene " + sceneName(p); });
        const int cash0 = GlobalInf::cash, gold0 = GlobalInf::gold;
        tapWhenShown(p, "UIRoot/TopLine/topLineObj/cashBtn");
        tapWhenShown(p, std::string(kCashPage) + "/btn0");
        p.step(
            "the pack credited", 600, "cash +5000", [&] { return GlobalInf::cash == cash0 + 5000; }, {},
            [&] { return "cash " + std::to_string(GlobalInf::cash); });
        p.frames(120);
        check(GlobalInf::cash == cash0 + 5000, "credited once, cash " + std::to_string(GlobalInf::cash));
        tapWhenShown(p, std::string(kCashPage) + "/backBtn");
        p.step(
            "the cash page closed", 300, "menu page MAINPAGE, history 0",
            [] { return menuPage() == "menu page MAINPAGE, history 0"; }, {}, [] { return menuPage(); });
        tapWhenShown(p, "UIRoot/MenuRoot/StartMenu/startMenuObj/storeBtn");
        tapWhenShown(p, std::string(kStore) + "/storeMenuObj/bottomLine/handGunBtn");
        tapWhenShown(p, std::string(kHandGuns) + "/rightBtn");
        p.frames(30);
        tapWhenShown(p, std::string(kHandGuns) + "/cashBuyBtn");
        p.step(
            "the Revolver bought", 300, "one hand gun 1",
            [] { return StoreDateController::GetHandGunNum(1) == 1; }, {},
            [] { return "cash " + std::to_string(GlobalInf::cash); });
        check(GlobalInf::cash == cash0 + 5000 - 2500,
              "the Revolver for 2500, cash " + std::to_string(GlobalInf::cash));
        const GunsInfo* g = GlobalInf::handGunInfo.get();
        check(g && g->damage == 35.f && g->bulletNum == 6 && std::abs(g->shotInterval - 1.f / 1.5f) < 1e-3f,
              "the Revolver's stats equipped: damage 35, magazine 6, interval 1/1.5");
        backToTheMainPage(p);
        std::ofstream(base / "wallet") << GlobalInf::cash << " " << GlobalInf::gold;
        check(GlobalInf::gold == gold0, "gold unchanged");
    });
    ASSERT_EQ(first, 0) << "the menu launch; folder left in " << base;
    const fs::path prefs = base / "data" / "prefs.db";
    EXPECT_EQ(saved(prefs, "handGunNum_1"), "1");
    EXPECT_EQ(saved(prefs, "handgunIndex"), "1");
    EXPECT_EQ(std::stoi("0" + saved(prefs, "TotalCashSpent")), spentBefore + 2500);
    EXPECT_EQ(std::stoi("0" + saved(prefs, "TotalCashEarned")), earnedBefore + 5000);

    const int second = launch(base, 1, true, [&](ScenarioPilot& p) {
        p.step(
            "the menu again", 900, "the start menu",
            [&] { return sceneName(p) == "MenuSence" && startMenu(p); }, {},
            [&] { return "scene " + sceneName(p); });
        p.frames(60);
        int cash = -1, gold = -1;
        std::ifstream(base / "wallet") >> cash >> gold;
        check(GlobalInf::cash == cash && GlobalInf::gold == gold,
              "the wallet kept: cash " + std::to_string(GlobalInf::cash) + " of " + std::to_string(cash));
        check(StoreDateController::GetHandGunNum(1) == 1 && StoreDateController::GetHandGunIndex() == 1,
              "the Revolver kept and equipped");
    });
    EXPECT_EQ(second, 0) << "the restart; folder left in " << base;
}

GunKillingModeControllor* gunKilling() {
    GameController* gc = GameController::instance.get();
    return gc ? dynamic_cast<GunKillingModeControllor*>(gc->gunKillingMode.get()) : nullptr;
}

std::string missionState() {
    std::string s = "mode ";
    if (const GameController* gc = GameController::instance.get())
        s += std::to_string(static_cast<int>(gc->curGameMode));
    if (const GunKillingModeControllor* g = gunKilling())
        s += ", kills " + std::to_string(g->killNum) + ", " + std::to_string(g->restTime) + " s left";
    if (const PlayerController* p = PlayerController::instance.get()) {
        const eng::vec3 at = p->node()->pos();
        s += ", player at (" + std::to_string(at.x) + ", " + std::to_string(at.z) + ")" +
             (p->fireTarget ? " targeting" : "");
    }
    if (const NPCPoolController* pool = NPCPoolController::instance.get())
        s += ", persons out " + std::to_string(pool->enableAIList.size());
    if (const GameUIController* hud = GameUIController::instance.get()) {
        s += ", HUD mode " + std::to_string(static_cast<int>(hud->gameMode));
        if (hud->taskLabelUI && hud->taskLabelUI->node()->isActive()) s += ", the box up";
        if (hud->taskCheckUI && hud->taskCheckUI->node()->isActive()) s += ", the briefing up";
    }
    return s;
}

// The living person out nearest to the player, or null.
AIController* nearestPerson(float within) {
    const PlayerController* player = PlayerController::instance.get();
    const NPCPoolController* pool = NPCPoolController::instance.get();
    if (!player || !pool) return nullptr;
    AIController* best = nullptr;
    float bestD = within;
    for (const auto& r : pool->enableAIList) {
        AIController* ai = r.get();
        if (!ai || ai->dieFlag || !ai->healthCtl || ai->healthCtl->isDead || !ai->node()->isActive())
            continue;
        const float d = eng::distance(ai->node()->pos(), player->node()->pos());
        if (d < bestD) {
            bestD = d;
            best = ai;
        }
    }
    return best;
}

// The shooting mission as a player plays it: the nearest person is turned to on screen and tapped until he
// is the target, the FIRE button pressed in short bursts, the stick walking up to him while he is far.
struct Shooter {
    ScenarioPilot& p;
    eng::Ref<AIController> target;
    int tick = 0;
    int tapsAt = -100;

    void operator()() {
        PlayerController* player = PlayerController::instance.get();
        GameUIController* hud = GameUIController::instance.get();
        if (!player || !hud) return;
        ++tick;
        AIController* t = target.get();
        if (!t || t->dieFlag || !t->healthCtl || t->healthCtl->isDead || !t->node()->isActive()) {
            p.release(1);
            p.releaseStick();
            target = nearestPerson(60.f);
            return;
        }
        const eng::vec3 body = t->node()->pos() + eng::vec3(0.f, 1.f, 0.f);
        const float d = eng::distance(t->node()->pos(), player->node()->pos());
        if (player->fireTarget.get() != t) {
            p.release(1);
            if (d > 14.f) {
                p.stickToward(t->node()->pos());
                return;
            }
            p.releaseStick();
            if (tick - tapsAt >= 20) {
                tapsAt = tick;
                if (p.lookAt(body)) p.tapWorld(body);
            }
            return;
        }
        if (d > 18.f)
            p.stickToward(t->node()->pos());
        else
            p.releaseStick();
        eng::Node* fire = nodeOf(hud->player_ShotBtn);
        const int phase = tick % 12;
        if (phase == 0 && p.tappable(fire)) p.press(fire, 1, "FIRE");
        if (phase == 6) p.release(1);
    }
};

template <class E>
std::string nameOf(E e) {
    for (const auto& [v, n] : eng::EnumTraits<E>::names())
        if (v == e) return n;
    return std::to_string(static_cast<int>(e));
}

MenuSenceTutorialController* menuTutorial() {
    const MenuSenceController* m = MenuSenceController::instance.get();
    eng::Node* n = m ? m->menuTutorialController.get() : nullptr;
    return n && n->isActive() ? n->find<MenuSenceTutorialController>() : nullptr;
}

std::string menuTutorialState() {
    const MenuSenceTutorialController* t = menuTutorial();
    return (t ? "menu tutorial " + std::string(nameOf(t->curState)) : std::string("no menu tutorial")) +
           ", " + menuPage() + ", cash " + std::to_string(GlobalInf::cash);
}

// From the start menu: Play, the city at the shooting mission's start with the hearts unchanged, its box
// and briefing, up to the end of the countdown.
GunKillingModeControllor* enterTheShootingMission(ScenarioPilot& p) {
    const int hearts0 = StoreDateController::GetHartCount();
    tapWhenShown(p, "UIRoot/MenuRoot/StartMenu/startMenuObj/playBtn");
    p.step(
        "the city", 900, "free roam in Trivanes",
        [&] {
            return sceneName(p) == "Trivanes" && GameController::instance &&
                   GameController::instance->curGameMode == GAMEMODE::NORMAL && PlayerController::instance;
        },
        {}, [&] { return "scene " + sceneName(p); });
    p.step(
        "the mission's exit", 300, "the player at (-119.5, 0, 41)",
        [] {
            return eng::distance(PlayerController::instance->node()->pos(), eng::vec3(-119.5f, 0.f, 41.f)) <
                   0.5f;
        },
        {}, missionState);
    check(StoreDateController::GetHartCount() == hearts0,
          "the hearts unchanged by Play: " + std::to_string(StoreDateController::GetHartCount()));
    GameUIController* hud = GameUIController::instance.get();
    p.step(
        "the task box", 300, "the shooting mission's box",
        [&] { return hud->taskLabelUI && p.tappable(nodeOf(hud->taskLabelUI->okBtn)); }, {}, missionState);
    p.tapSettled(nodeOf(hud->taskLabelUI->okBtn), "the box's OK");
    p.step(
        "the briefing", 300, "the briefing's OK",
        [&] { return hud->taskCheckUI && p.tappable(nodeOf(hud->taskCheckUI->okBtn)); }, {}, missionState);
    p.tapSettled(nodeOf(hud->taskCheckUI->okBtn), "the briefing's OK");
    GunKillingModeControllor* gun = gunKilling();
    check(gun, "the shooting mission");
    p.step(
        "the countdown", 600, "the shooting under way",
        [&] { return GameController::instance->curGameMode == GAMEMODE::GUNKILLING && !gun->beforeGameFlag; },
        {}, missionState);
    return gun;
}

// Scenario B's second half, on a copy of its menu part's folder: Play into the city at the shooting
// mission's start, its box and briefing, the mission played by targeting and shooting to its time-out, the
// result page and the upgrade dialog into the menu, the menu's upgrade tutorial to START; a restart keeps it.
TEST(LoopScenario, TheShootingMissionToItsTimeOutThenTheMenuTutorialAndARestartKeepsIt) {
    const fs::path from = loopDir("scenario-b");
    ASSERT_TRUE(fs::exists(from / "wallet")) << "the menu part of scenario B leaves its folder first";
    const fs::path base = loopDir("scenario-b2");
    fs::remove_all(base);
    fs::copy(from, base, fs::copy_options::recursive);
    fs::remove(base / "pilot.log");
    const fs::path prefs = base / "data" / "prefs.db";
    const int first = launch(base, 1, true, [&](ScenarioPilot& p) {
        p.step(
            "the menu", 900, "the start menu", [&] { return sceneName(p) == "MenuSence" && startMenu(p); },
            {}, [&] { return "scene " + sceneName(p); });
        const int cash0 = GlobalInf::cash, gold0 = GlobalInf::gold;
        GunKillingModeControllor* gun = enterTheShootingMission(p);
        GameUIController* hud = GameUIController::instance.get();
        const std::pair<int, int> kits0{GlobalInf::healthKitNum, GlobalInf::toolKitNum};
        Shooter shoot{p};
        int cashBefore = 0, goldBefore = 0;
        p.step(
            "the time-out", 4800, "the result page",
            [&] {
                if (gun->resultPages() > 0) return true;
                cashBefore = GlobalInf::cash;
                goldBefore = GlobalInf::gold;
                return false;
            },
            shoot, missionState);
        p.release(1);
        p.releaseStick();
        TaskEndUIController* page = hud->taskEndUIControllor.get();
        check(page && page->node()->isActive(), "the result page shown");
        const int kills = gun->killNum;
        p.log("kills " + std::to_string(kills) + ", score " + std::to_string(gun->lastResultScore()));
        check(!gun->lastResultFail() && gun->lastResultScore() == kills && kills >= 8,
              "a won run scored by its kills, at least 8: " + std::to_string(kills));
        p.frames(240);
        check(page->starNum >= 1, "a star at least");
        const int goldWin = page->starNum >= 3 ? 5 : 2;
        check(GlobalInf::gold - goldBefore == goldWin, "the first win's gold, +" + std::to_string(goldWin) +
                                                           " got " +
                                                           std::to_string(GlobalInf::gold - goldBefore));
        check(GlobalInf::cash - cashBefore == 200,
              "the first stars' 200 cash, got " + std::to_string(GlobalInf::cash - cashBefore));
        check(StoreDateController::GetPrefInt("GUNKILLING_0_0", -1) == kills, "the best saved");
        const bool health = page->kitFlag && page->healthToolKitFlag == 1;
        const bool tool = page->kitFlag && page->healthToolKitFlag == 2;
        std::ofstream(base / "mission") << kills << " " << page->starNum;
        DialogUIController* dialog = hud->dialogUIController.get();
        p.step(
            "the upgrade dialog", 600, "the dialog's OK",
            [&] { return dialog && p.tappable(nodeOf(dialog->okBtn)); }, {},
            [&] {
                eng::Node* ok = nodeOf(dialog->okBtn);
                eng::Node* over = ok ? p.session().ui().hitTest(p.pixelOf(ok)) : nullptr;
                return missionState() + ", guided state " + std::to_string(GlobalInf::gameState) +
                       (GlobalInf::upgradeTutorialFlag ? ", upgrade due" : ", no upgrade due") +
                       (dialog->node()->isActive() ? ", the dialog up" : ", no dialog") + ", over its OK " +
                       (over ? over->path() : std::string("nothing"));
            });
        p.tapSettled(nodeOf(dialog->okBtn), "the upgrade dialog's OK");
        p.step(
            "the menu tutorial", 1200, "the menu with its tutorial",
            [&] { return sceneName(p) == "MenuSence" && menuTutorial(); }, {},
            [&] { return "scene " + sceneName(p); });
        const int cashMenu = GlobalInf::cash;
        int tick = 0;
        p.step(
            "the menu tutorial done", 3000, "the city again", [&] { return sceneName(p) == "Trivanes"; },
            [&] {
                MenuSenceTutorialController* t = menuTutorial();
                if (!t || !t->preBtn || tick++ % 40 != 0) return;
                if (p.tappable(t->preBtn->node())) p.tap(t->preBtn->node(), nameOf(t->curState));
            },
            menuTutorialState);
        check(GlobalInf::cash == cashMenu - 600,
              "the second Pistol for 600, cash " + std::to_string(GlobalInf::cash));
        check(!GlobalInf::upgradeTutorialFlag, "the upgrade tutorial's flag cleared at START");
        p.step(
            "the city after the menu", 900, "free roam",
            [&] {
                return GameController::instance &&
                       GameController::instance->curGameMode == GAMEMODE::NORMAL &&
                       PlayerController::instance;
            },
            {}, [&] { return "scene " + sceneName(p); });
        p.frames(60);
        const int pickUps = cashBefore - cash0;
        check(GlobalInf::cash == cash0 + pickUps + 200 - 600,
              "cash = before Play + the pick-ups " + std::to_string(pickUps) + " + 200 - 600, is " +
                  std::to_string(GlobalInf::cash));
        check(GlobalInf::gold == gold0 + goldWin, "gold + the win's, is " + std::to_string(GlobalInf::gold));
        check(GlobalInf::healthKitNum == kits0.first + (health ? 1 : 0) &&
                  GlobalInf::toolKitNum == kits0.second + (tool ? 1 : 0),
              "the kits as the page showed");
        check(StoreDateController::GetHandGunIndex() == 1, "the Revolver still equipped");
        std::ofstream(base / "wallet") << GlobalInf::cash << " " << GlobalInf::gold;
    });
    ASSERT_EQ(first, 0) << "the mission launch; folder left in " << base;
    int kills = -1, stars = -1;
    std::ifstream(base / "mission") >> kills >> stars;
    EXPECT_EQ(saved(prefs, "handGunNum_0"), "1");
    EXPECT_EQ(saved(prefs, "handGunLevel_0"), "1");
    EXPECT_EQ(saved(prefs, "handgunIndex"), "1") << "the Revolver still equipped";
    EXPECT_EQ(saved(prefs, "UpgradeTutorialFlag"), "1");
    EXPECT_EQ(saved(prefs, "GUNKILLING_0_0"), std::to_string(kills));
    EXPECT_GE(std::stoi("0" + saved(prefs, "TotalKill")), kills) << "the kill counters saved";

    const int second = launch(base, 1, true, [&](ScenarioPilot& p) {
        p.step(
            "the menu again", 900, "the start menu",
            [&] { return sceneName(p) == "MenuSence" && startMenu(p); }, {},
            [&] { return "scene " + sceneName(p); });
        p.frames(60);
        int cash = -1, gold = -1;
        std::ifstream(base / "wallet") >> cash >> gold;
        check(GlobalInf::cash == cash && GlobalInf::gold == gold,
              "the wallet kept: cash " + std::to_string(GlobalInf::cash) + " of " + std::to_string(cash) +
                  ", gold " + std::to_string(GlobalInf::gold) + " of " + std::to_string(gold));
        check(StoreDateController::GetHandGunNum(0) == 1 && StoreDateController::GetHandGunLevel(0) == 1,
              "one Pistol at level 1");
        check(StoreDateController::GetHandGunIndex() == 1, "the Revolver equipped");
        check(!menuTutorial(), "no menu tutorial again");
    });
    EXPECT_EQ(second, 0) << "the restart; folder left in " << base;
}

// Every row of a store file, one line each in key order (the store writes at once, so this is what a
// crash leaves).
std::string dump(const fs::path& db) {
    sqlite3* h = nullptr;
    std::string out;
    if (sqlite3_open_v2(db.c_str(), &h, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(h);
        return "cannot open " + db.string();
    }
    sqlite3_stmt* q = nullptr;
    if (sqlite3_prepare_v2(h, "SELECT key, type, quote(value) FROM kv ORDER BY key", -1, &q, nullptr) ==
        SQLITE_OK)
        while (sqlite3_step(q) == SQLITE_ROW)
            for (int c = 0; c < 3; ++c) {
                const unsigned char* t = sqlite3_column_text(q, c);
                out += (t ? reinterpret_cast<const char*>(t) : "") + std::string(c == 2 ? "\n" : " ");
            }
    sqlite3_finalize(q);
    sqlite3_close(h);
    return out;
}

std::string readAll(const fs::path& f) {
    std::ifstream in(f, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The pilot's log with the folder's own path taken out, so two folders' runs compare.
std::string pilotLog(const fs::path& base) {
    std::string log = readAll(base / "pilot.log");
    const std::string dir = base.string();
    for (size_t at; (at = log.find(dir)) != std::string::npos;) log.replace(at, dir.size(), "<dir>");
    return log;
}

// Into the shooting mission from the menu and some seconds of play, then the game's stores are dumped as
// they stand and the process killed by SIGKILL: no quit, no destroy step, no last save.
int playAndKill(const fs::path& base) {
    return launch(base, 1, true, [&](ScenarioPilot& p) {
        p.step(
            "the menu", 900, "the start menu", [&] { return sceneName(p) == "MenuSence" && startMenu(p); },
            {}, [&] { return "scene " + sceneName(p); });
        enterTheShootingMission(p);
        Shooter shoot{p};
        p.step(
            "some of the mission", 900, "a kill and ten seconds",
            [&, n = 0]() mutable { return ++n > 600 && gunKilling()->killNum > 0; }, shoot, missionState);
        std::ofstream(base / "wallet") << GlobalInf::cash << " " << GlobalInf::gold;
        std::ofstream(base / "prefs-at-kill") << dump(base / "data" / "prefs.db");
        std::ofstream(base / "host-at-kill") << dump(base / "data" / "host.db");
        p.log("killed with " + std::to_string(gunKilling()->killNum) + " kills, " + missionState());
        std::fflush(nullptr);
        ::raise(SIGKILL);
    });
}

// Scenario C and D on two copies of scenario B's menu part: the same seed and the same input leave the same
// stores and the same pilot log; a SIGKILL in the middle of the mission loses nothing saved, and the next
// launch boots to the menu with the wallet, the Revolver and the purchase (credited once) as they were.
TEST(LoopScenario, TwoRunsWithOneSeedAgreeAndAKillInTheMissionLosesNothingSaved) {
    const fs::path from = loopDir("scenario-b");
    ASSERT_TRUE(fs::exists(from / "wallet")) << "the menu part of scenario B leaves its folder first";
    const fs::path one = loopDir("scenario-c"), two = loopDir("scenario-d");
    for (const fs::path& base : {one, two}) {
        fs::remove_all(base);
        fs::copy(from, base, fs::copy_options::recursive);
        fs::remove(base / "pilot.log");
        ASSERT_EQ(playAndKill(base), 128 + SIGKILL) << "the pilot's lines above; folder left in " << base;
    }
    // D: the same run twice.
    EXPECT_EQ(readAll(one / "prefs-at-kill"), readAll(two / "prefs-at-kill")) << "the game's store";
    EXPECT_EQ(readAll(one / "host-at-kill"), readAll(two / "host-at-kill")) << "the stand-in host's store";
    EXPECT_EQ(pilotLog(one), pilotLog(two)) << "the pilot's logs";
    EXPECT_EQ(readAll(one / "data" / "analytics.log"), readAll(two / "data" / "analytics.log"));

    // C: what the killed process had saved is all there, and the next launch reads it.
    EXPECT_EQ(dump(one / "data" / "prefs.db"), readAll(one / "prefs-at-kill"));
    EXPECT_EQ(dump(one / "data" / "host.db"), readAll(one / "host-at-kill"));
    const int again = launch(one, 1, true, [&](ScenarioPilot& p) {
        p.step(
            "the menu after the kill", 900, "the start menu",
            [&] { return sceneName(p) == "MenuSence" && startMenu(p); }, {},
            [&] { return "scene " + sceneName(p); });
        p.frames(120);
        int cash = -1, gold = -1;
        std::ifstream(one / "wallet") >> cash >> gold;
        check(GlobalInf::cash == cash && GlobalInf::gold == gold,
              "the wallet as at the kill, the purchase credited once: cash " +
                  std::to_string(GlobalInf::cash) + " of " + std::to_string(cash) + ", gold " +
                  std::to_string(GlobalInf::gold) + " of " + std::to_string(gold));
        check(StoreDateController::GetHandGunNum(1) == 1 && StoreDateController::GetHandGunIndex() == 1,
              "the Revolver kept and equipped");
    });
    EXPECT_EQ(again, 0) << "the launch after the kill; folder left in " << one;
}

}  // namespace
}  // namespace city::test
