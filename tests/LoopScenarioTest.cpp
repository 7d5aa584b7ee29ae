// Whole-loop scenarios on the shipped city, played by the pilot through input only. Each launch of the game
// is a process of its own (a child of the test), so a restart is a real one; the saves are read back by the
// test from the data folder the launches share. The pilot's server clock goes on across the launches.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/scene/Scenes.h"
#include "engine/store/KvStore.h"
#include "engine/ui/TapListener.h"
#include "game/city/PoliceLevelCtl.h"
#include "game/gameui/GameUIController.h"
#include "game/gameui/MyVexuJoyStick.h"
#include "game/missions/GameSenceTutorialController.h"
#include "game/player/PlayerController.h"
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

// The first-launch tutorial's opening by the screen alone: the welcome's continue, a swipe on the camera
// area, the stick shown and pushed, a walk by the stick to the marked point; every state it passes is
// appended to seen, and the wanted level is checked after every frame.
void playTutorialOpening(ScenarioPilot& p, std::vector<int>& seen) {
    const auto tut = [] { return GameSenceTutorialController::instance.get(); };
    const auto in = [&](S s) { return [&, s] { return tut() && tut()->curState == s; }; };
    std::string wanted;
    const auto watch = [&] {
        if (const GameSenceTutorialController* t = tut())
            if (seen.empty() || seen.back() != static_cast<int>(t->curState))
                seen.push_back(static_cast<int>(t->curState));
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

// A first launch on an empty folder: the loading scene picks the city and its tutorial, whose opening the
// pilot plays by the screen to the first gangster; a quit there. The first launch is not marked yet, so the
// restart plays the tutorial again, with the server clock where the first launch left it.
TEST(LoopScenario, FirstLaunchByTheScreenToTheFirstGangsterThenARestartPlaysTheTutorialAgain) {
    const fs::path base = loopDir("first-launch");
    fs::remove_all(base);
    fs::create_directories(base / "data");
    const int first = launch(base, 1, false, [](ScenarioPilot& p) {
        p.step(
            "the loading scene", 900, "the city with its tutorial",
            [&] { return sceneName(p) == "Trivanes" && GameSenceTutorialController::instance; }, {},
            [&] { return "scene " + sceneName(p); });
        std::vector<int> seen;
        playTutorialOpening(p, seen);
        const std::vector<S>& order = GameSenceTutorialController::kPlayOrder;
        std::string got;
        for (int s : seen) got += std::to_string(s) + " ";
        check(seen.size() <= order.size() && std::equal(seen.begin(), seen.end(), order.begin(),
                                                        [](int a, S b) { return a == static_cast<int>(b); }),
              "the states in their play order, saw " + got);
        check(!seen.empty() && seen.back() == static_cast<int>(S::CHOOSETARGET), "at the first gangster");
        check(playerCars(p) == 0, "no player car before the car step");
    });
    ASSERT_EQ(first, 0) << "the first launch (the pilot's lines above); folder left in " << base;
    const fs::path prefs = base / "data" / "prefs.db";
    EXPECT_EQ(saved(prefs, "NewUser"), "1");
    EXPECT_EQ(saved(prefs, "firstOpenGameFlag"), "") << "marked only at the tutorial's end";
    EXPECT_EQ(tutorialSteps(base / "data" / "analytics.log"), (std::vector<int>{0, 1, 2, 3, 4}));
    const int64_t clockAfterFirst = readClock(base);
    EXPECT_GT(clockAfterFirst, 1'900'000'000) << "the pilot's clock ran with the frames";

    const int second = launch(base, 1, false, [](ScenarioPilot& p) {
        p.step(
            "the loading scene again", 900, "the city with its tutorial at the welcome",
            [&] {
                return sceneName(p) == "Trivanes" && GameSenceTutorialController::instance &&
                       GameSenceTutorialController::instance->curState == S::WELCOME;
            },
            {}, [&] { return "scene " + sceneName(p); });
    });
    ASSERT_EQ(second, 0) << "the restart; folder left in " << base;
    EXPECT_GE(readClock(base), clockAfterFirst) << "the server time never goes back";
}

}  // namespace
}  // namespace city::test
