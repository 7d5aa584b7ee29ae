// Whole-loop scenarios on the shipped city, played by the pilot through input only. Each launch of the game
// is a process of its own (a child of the test), so a restart is a real one; the saves are read back by the
// test from the data folder the launches share. The pilot's server clock goes on across the launches.
#include <gtest/gtest.h>
#include <sqlite3.h>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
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
#include "engine/ui/SpriteWidget.h"
#include "engine/ui/TapListener.h"
#include "engine/ui/TextWidget.h"
#include "engine/ui/Ui.h"
#include "engine/ui/UiBox.h"
#include "game/ai/AIController.h"
#include "game/city/GameController.h"
#include "game/city/NPCPoolController.h"
#include "game/city/PoliceLevelCtl.h"
#include "game/foundation/GlobalInf.h"
#include "game/foundation/Platform.h"
#include "game/foundation/StoreDateController.h"
#include "game/gameui/DialogUIController.h"
#include "game/gameui/GameUIController.h"
#include "game/gameui/MyVexuJoyStick.h"
#include "game/gameui/PauseUIControllor.h"
#include "game/gameui/RatePageController.h"
#include "game/gameui/TaskEndUIController.h"
#include "game/menu/MenuSenceBackBtnCtl.h"
#include "game/menu/MenuSenceController.h"
#include "game/menu/MenuSenceTutorialController.h"
#include "game/menu/StartMenuController.h"
#include "game/missions/DeadUIControllor.h"
#include "game/missions/GameSenceTutorialController.h"
#include "game/missions/GunKillingModeControllor.h"
#include "game/missions/TaskBoxUIController.h"
#include "game/missions/TaskLabelUIController.h"
#include "game/player/CarManage.h"
#include "game/player/HealthController.h"
#include "game/player/PlayerController.h"
#include "game/player/VechicleController.h"
#include "programs/GameSession.h"
#include "tests/pilot/LoopSteps.h"
#include "tests/pilot/ScenarioPilot.h"

namespace city::test {
namespace {

namespace fs = std::filesystem;
using S = GAMETUTORIALSTATE;

/// A folder a scenario leaves for the next one (its CTest fixture) and for inspection when it fails.
fs::path loopDir(const char* name) {
    return fs::path(CITY_LOOP_DIR) / name;
}

// The mean brightness of 16 x 10 cells of a picture: enough to tell two screens apart.
std::vector<float> coarse(const eng::Image& img) {
    std::vector<float> cells;
    const int cw = img.w / 16, ch = img.h / 10;
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 16; ++x) {
            const eng::vec4 m = img.mean(x * cw, y * ch, cw, ch);
            cells.push_back((m.r + m.g + m.b) / 3.f);
        }
    return cells;
}

// Whether a picture shows something at a widget's box: the colour of its inside stands out from the band
// just around it (a sprite drawn over the city or a page), or the box holds a shape's edges (an empty star
// of the panel's own shade).
bool standsOut(const eng::Image& img, eng::vec2 centre, eng::vec2 size, std::string& how) {
    const int x0 = static_cast<int>(centre.x - size.x / 2), y0 = static_cast<int>(centre.y - size.y / 2);
    const int w = static_cast<int>(size.x), h = static_cast<int>(size.y), band = 6;
    const eng::vec4 inside = img.mean(x0 + w / 4, y0 + h / 4, w / 2, h / 2);
    const eng::vec4 around = (img.mean(x0 - band - 2, y0, band, h) + img.mean(x0 + w + 2, y0, band, h) +
                              img.mean(x0, y0 - band - 2, w, band) + img.mean(x0, y0 + h + 2, w, band)) /
                             4.f;
    const float d = eng::length(eng::vec3(inside) - eng::vec3(around));
    const auto rgb = [](const eng::vec4& c) {
        return "(" + std::to_string(static_cast<int>(c.r)) + ", " + std::to_string(static_cast<int>(c.g)) +
               ", " + std::to_string(static_cast<int>(c.b)) + ")";
    };
    // The spread of brightness over the box: an outlined shape of the panel's own shade still has edges.
    double sum = 0.0, sq = 0.0;
    int n = 0;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) {
            const glm::u8vec4 px = img.at(x, y);
            const double b = (px.r + px.g + px.b) / 3.0;
            sum += b;
            sq += b * b;
            ++n;
        }
    const double spread = n > 0 ? std::sqrt(std::max(0.0, sq / n - (sum / n) * (sum / n))) : 0.0;
    how = "inside " + rgb(inside) + ", around " + rgb(around) + ", spread " +
          std::to_string(static_cast<int>(spread));
    return d > 15.f || spread > 8.0;
}

void widgetDrawn(ScenarioPilot& p, const eng::Image& img, eng::Node* n, const std::string& what) {
    check(n && p.tappable(n), what + " shown and reachable");
    const eng::UiBox* box = n->find<eng::UiBox>();
    check(box, what + " has a box");
    std::string how;
    const bool drawn = standsOut(img, p.pixelOf(n), box->size(), how);
    check(drawn, what + " drawn at its place (" + how + ")");
    p.log(what + " drawn: " + how);
}

void pauseButtonDrawn(ScenarioPilot& p, const eng::Image& img, const std::string& where) {
    const GameUIController* hud = GameUIController::instance.get();
    widgetDrawn(p, img, hud && hud->pauseBtn ? hud->pauseBtn->node() : nullptr,
                "the pause button in " + where);
}

void playButtonDrawn(ScenarioPilot& p, const eng::Image& img) {
    widgetDrawn(p, img, p.find("UIRoot/MenuRoot/StartMenu/startMenuObj/playBtn"), "the start menu's Play");
}

// The result page's three star places each show a star or an empty star over the page.
void starsDrawn(ScenarioPilot& p, const eng::Image& img, TaskEndUIController* page) {
    for (size_t i = 0; i < 3; ++i) {
        eng::Node* star = i < page->stars.size() ? page->stars[i].get() : nullptr;
        eng::Node* empty = i < page->emptyStars.size() ? page->emptyStars[i].get() : nullptr;
        eng::Node* shown = star && star->isActive() ? star : empty;
        check(shown && shown->isActive(), "star place " + std::to_string(i) + " shows a sprite");
        const eng::SpriteWidget* sprite = shown->find<eng::SpriteWidget>();
        check(sprite, "star place " + std::to_string(i) + " is a sprite");
        std::string how;
        const eng::vec2 size(static_cast<float>(sprite->width()), static_cast<float>(sprite->height()));
        const bool drawn = standsOut(img, p.pixelOf(shown), size, how);
        check(drawn, "star place " + std::to_string(i) + " drawn (" + how + ")");
        p.log("star place " + std::to_string(i) + (shown == star ? " star" : " empty star") + ": " + how);
    }
}

// A milestone of the loop drawn offscreen into screens/loop/<n>_<name>.png, with its coarse picture
// beside it, and checked to differ from milestone n - 1 (taken by this launch or an earlier scenario).
eng::Image milestone(ScenarioPilot& p, int n, const std::string& name) {
    const fs::path dir(CITY_SCREENS_DIR);
    const eng::Image img = p.shot((dir / (std::to_string(n) + "_" + name + ".png")).string());
    const std::vector<float> cells = coarse(img);
    {
        std::ofstream out(dir / (std::to_string(n) + ".cells"));
        for (float c : cells) out << c << " ";
    }
    if (n > 1) {
        std::ifstream in(dir / (std::to_string(n - 1) + ".cells"));
        std::vector<float> before;
        for (float c; in >> c;) before.push_back(c);
        check(before.size() == cells.size(), "milestone " + std::to_string(n - 1) + " taken before " + name);
        float diff = 0.f;
        for (size_t i = 0; i < cells.size(); ++i) diff += std::abs(cells[i] - before[i]);
        diff /= static_cast<float>(cells.size());
        check(diff > 2.f, "milestone " + name + " differs from the one before (mean difference " +
                              std::to_string(diff) + ")");
    }
    return img;
}

// The pilot's clock goes on from where the last launch of the folder left it.
int64_t readClock(const fs::path& base) {
    std::ifstream in(base / "clock");
    int64_t t = 1'900'000'000;
    in >> t;
    return t;
}

// Set by the soak: the launch's process checks for leaks after its orderly close.
bool leakCheckAtClose = false;

// Runs one launch in a child process; its failures are printed there and come back as its exit status.
int launch(const fs::path& base, unsigned long long seed, bool sandbox,
           const std::function<void(ScenarioPilot&)>& play, bool shots = false) {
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
            l.shots = shots;
            pilot.open(l);
            play(pilot);
            const int64_t end = pilot.clock();
            pilot.close();
            std::ofstream(base / "clock") << end;
#if defined(__SANITIZE_ADDRESS__)
            if (leakCheckAtClose && __lsan_do_recoverable_leak_check() != 0)
                throw PilotFailure("leaks (listed above)");
#endif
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
    p.frames(40);  // the panel's opening
    milestone(p, 1, "tutorial_welcome");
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

// Scenario A: a first launch on an empty folder played by the screen through the whole tutorial into free
// roam, then a restart that opens the menu with what the stand-in host and the tutorial left.
TEST(LoopScenario, FirstLaunchThroughTheTutorialToFreeRoamThenTheMenuAfterARestart) {
    const fs::path base = loopDir("scenario-a");
    fs::remove_all(base);
    fs::create_directories(base / "data");
    const int first = launch(
        base, 1, false,
        [](ScenarioPilot& p) {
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
            const eng::Image roam = milestone(p, 2, "free_roam");
            pauseButtonDrawn(p, roam, "free roam");
        },
        true);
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
    const int first = launch(
        base, 1, true,
        [&](ScenarioPilot& p) {
            p.step(
                "the menu", 900, "the start menu",
                [&] { return sceneName(p) == "MenuSence" && startMenu(p); }, {},
                [&] { return "scene " + sceneName(p); });
            const int cash0 = GlobalInf::cash, gold0 = GlobalInf::gold;
            p.frames(60);  // the start menu's opening
            const eng::Image menu = milestone(p, 3, "start_menu");
            playButtonDrawn(p, menu);
            tapWhenShown(p, "UIRoot/TopLine/topLineObj/cashBtn");
            tapWhenShown(p, std::string(kCashPage) + "/btn0");
            p.step(
                "the pack credited", 600, "cash +5000", [&] { return GlobalInf::cash == cash0 + 5000; }, {},
                [&] { return "cash " + std::to_string(GlobalInf::cash); });
            p.frames(120);
            check(GlobalInf::cash == cash0 + 5000, "credited once, cash " + std::to_string(GlobalInf::cash));
            check(!Platform::getAdFree(), "advertising still on after a cash pack");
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
            check(
                g && g->damage == 35.f && g->bulletNum == 6 && std::abs(g->shotInterval - 1.f / 1.5f) < 1e-3f,
                "the Revolver's stats equipped: damage 35, magazine 6, interval 1/1.5");
            p.frames(30);
            milestone(p, 4, "store_revolver");
            backToTheMainPage(p);
            std::ofstream(base / "wallet") << GlobalInf::cash << " " << GlobalInf::gold;
            check(GlobalInf::gold == gold0, "gold unchanged");
        },
        true);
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
        check(!Platform::getAdFree(), "advertising still on after the restart");
    });
    EXPECT_EQ(second, 0) << "the restart; folder left in " << base;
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
    const int first = launch(
        base, 1, true,
        [&](ScenarioPilot& p) {
            p.step(
                "the menu", 900, "the start menu",
                [&] { return sceneName(p) == "MenuSence" && startMenu(p); }, {},
                [&] { return "scene " + sceneName(p); });
            const int cash0 = GlobalInf::cash, gold0 = GlobalInf::gold;
            GunKillingModeControllor* gun = enterTheShootingMission(p, [&] {
                p.frames(30);  // the box's opening
                milestone(p, 5, "task_box");
            });
            GameUIController* hud = GameUIController::instance.get();
            const std::pair<int, int> kits0{GlobalInf::healthKitNum, GlobalInf::toolKitNum};
            Shooter shoot{p};
            int cashBefore = 0, goldBefore = 0;
            int frame = 0;
            p.step(
                "the time-out", 4800, "the result page",
                [&] {
                    if (gun->resultPages() > 0) return true;
                    cashBefore = GlobalInf::cash;
                    goldBefore = GlobalInf::gold;
                    if (++frame == 300) pauseButtonDrawn(p, milestone(p, 6, "mission_hud"), "the mission");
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
            // The shot once the earned stars and the verdict are up, before the upgrade dialog covers them.
            p.step(
                "the page's stars", 300, "the earned stars and the verdict",
                [&] {
                    for (int i = 0; i < page->starNum && i < static_cast<int>(page->stars.size()); ++i)
                        if (!page->stars[i] || !page->stars[i]->isActive()) return false;
                    return page->gameLabelPic && page->gameLabelPic->node()->isActive();
                },
                {}, missionState);
            starsDrawn(p, milestone(p, 7, "result_page"), page);
            p.frames(240);
            check(page->starNum >= 1, "a star at least");
            const int goldWin = page->starNum >= 3 ? 5 : 2;
            check(GlobalInf::gold - goldBefore == goldWin, "the first win's gold, +" +
                                                               std::to_string(goldWin) + " got " +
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
                           (dialog->node()->isActive() ? ", the dialog up" : ", no dialog") +
                           ", over its OK " + (over ? over->path() : std::string("nothing"));
                });
            p.tapSettled(nodeOf(dialog->okBtn), "the upgrade dialog's OK");
            p.step(
                "the menu tutorial", 1200, "the menu with its tutorial",
                [&] { return sceneName(p) == "MenuSence" && menuTutorial(); }, {},
                [&] { return "scene " + sceneName(p); });
            p.step(
                "the menu tutorial's first step", 600, "BUY with its finger",
                [] { return menuTutorial() && menuTutorial()->curState == MENUTUTORIALSTATE::BUY; }, {},
                menuTutorialState);
            p.frames(30);
            milestone(p, 8, "menu_tutorial");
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
            check(GlobalInf::gold == gold0 + goldWin,
                  "gold + the win's, is " + std::to_string(GlobalInf::gold));
            check(GlobalInf::healthKitNum == kits0.first + (health ? 1 : 0) &&
                      GlobalInf::toolKitNum == kits0.second + (tool ? 1 : 0),
                  "the kits as the page showed");
            check(StoreDateController::GetHandGunIndex() == 1, "the Revolver still equipped");
            std::ofstream(base / "wallet") << GlobalInf::cash << " " << GlobalInf::gold;
        },
        true);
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

// The soak (label soak, outside the suite): loops from the menu through the mission and its result back to
// the menu for LOOP_SOAK_MINUTES (60) in one process under the sanitizers; no crash, no leak at its end, no
// pose that is not a number after any frame, no error line.
TEST(LoopSoak, MenuCityMissionResultMenuForAnHour) {
    const fs::path from = loopDir("scenario-b2");
    ASSERT_TRUE(fs::exists(from / "wallet")) << "scenario B's second half leaves its folder first";
    const fs::path base = loopDir("soak");
    fs::remove_all(base);
    fs::copy(from, base, fs::copy_options::recursive);
    fs::remove(base / "pilot.log");
    const char* env = std::getenv("LOOP_SOAK_MINUTES");
    const double minutes = env ? std::atof(env) : 60.0;
    leakCheckAtClose = true;
    const int code = launch(base, 7, false, [&](ScenarioPilot& p) {
        p.watchEveryFrame(posesAreNumbers);
        p.step(
            "the menu", 900, "the start menu", [&] { return sceneName(p) == "MenuSence" && startMenu(p); },
            {}, [&] { return "scene " + sceneName(p); });
        const auto start = std::chrono::steady_clock::now();
        int n = 0;
        while (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() <
               minutes * 60.0)
            oneLoop(p, ++n);
        p.log("soak: " + std::to_string(n) + " loops, " + std::to_string(p.frameCount()) + " frames");
        std::printf("soak: %d loops in %.0f minutes\n", n, minutes);
    });
    leakCheckAtClose = false;
    EXPECT_EQ(code, 0) << "the soak; its pilot log is in " << base;
}

}  // namespace
}  // namespace city::test
