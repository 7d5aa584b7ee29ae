/*
 * Runs scene changes through real engine frames and checks which scene is current, which nodes are
 * alive and what progress a load reports. The fixture writes small JSON scenes and a build list
 * into a temporary root; a test then activates a scene, requests another and steps frames until
 * the switch. Bar and Keeper are created from the scene text by type name, so they watch a load
 * from inside the running scene. Bar records into static vectors that outlive its node and are
 * cleared before each fixture test. The windowed test builds its own engine instead of using the
 * fixture.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "engine/scene/Scenes.h"
#include "engine/scene/tests/SceneTestKit.h"

namespace eng::test {
namespace {

// Starts a background load on its first frame and moves a bar one percent per frame toward the load's
// progress, as the loading screen does.
class Bar : public Comp {
    ENG_COMP(Bar, Comp)
  public:
    std::string next = "MenuSence";
    bool hold = false;
    // These names are the keys of the "f" object in a scene file; the held-load test sets "hold"
    // through it.
    static void reflect(Reflect<Bar>& r) { r.field("next", &Bar::next).field("hold", &Bar::hold); }
    void onFrame() override {
        auto* s = engine().get<Scenes>();
        // The separate flag keeps Bar from asking again every frame when the request gave no load
        // or the handle has since gone empty.
        if (!load && !started) {
            started = true;
            load = s->loadSceneAsync(next);
            if (load) load->hold = hold;
        }
        if (load) {
            // Recorded in the same frame as the request, which is why the first value seen is 0.
            seen().push_back(load->progress());
            int p = static_cast<int>(load->progress() * 100.f);
            if (percent < p) ++percent;
            bars().push_back(percent);
        }
    }
    Ref<SceneLoad> load;
    bool started = false;
    int percent = 0;
    // Static because the switch destroys the node holding Bar, and the test reads the values after
    // that.
    static std::vector<float>& seen() {
        static std::vector<float> v;
        return v;
    }
    static std::vector<int>& bars() {
        static std::vector<int> v;
        return v;
    }
};
ENG_REGISTER(Bar)

// Counts its frames; keeps its node across loads when asked.
class Keeper : public Comp {
    ENG_COMP(Keeper, Comp)
  public:
    bool persist = false;
    int frames = 0;
    static void reflect(Reflect<Keeper>& r) { r.field("persist", &Keeper::persist); }
    void onCreate() override {
        // Relies on the reflected fields being filled before onCreate; persist would still be
        // false otherwise.
        if (persist) world().keepAcrossLoads(node());
    }
    void onFrame() override { ++frames; }
};
ENG_REGISTER(Keeper)

std::string sceneText(const std::string& rootName, const std::string& comps = "") {
    // comps is pasted unescaped between the brackets: pass nothing or complete JSON objects
    // separated by commas.
    return R"({"format":1,"kind":"scene","name":"x","nodes":[{"id":1,"name":")" + rootName +
           R"(","comps":[)" + comps + "]}]}";
}

// Gives each test an engine with a Scenes module and three scenes: one with a Bar, one with a
// Keeper and one with a bare root.
struct ScenesFixture : ::testing::Test {
    Engine e;
    // Bound from e, so it must stay declared after it.
    World& w = e.world();
    TempRoot root;
    Scenes* scenes = nullptr;
    void SetUp() override {
        Log::setEcho(false);
        Log::clear();
        Bar::seen().clear();
        Bar::bars().clear();
        res().setRoots({root.str()});
        // Position in this list is the scene's index: LoadingSence 0, MenuSence 1, Trivanes 2.
        root.write("scenes/BuildList.json", R"({"scenes": ["LoadingSence", "MenuSence", "Trivanes"]})");
        root.write("scenes/LoadingSence.json", sceneText("Loading", R"({"type":"Bar"})"));
        root.write("scenes/MenuSence.json", sceneText("Menu", R"({"type":"Keeper"})"));
        root.write("scenes/Trivanes.json", sceneText("City"));
        scenes = e.addModule(std::make_unique<Scenes>(e));
        ASSERT_TRUE(scenes->readBuildList());
    }
    void frame() { e.runFrame(1.0 / 60); }
};

TEST_F(ScenesFixture, BuildListMapsIndicesAndStartsAtZero) {
    EXPECT_EQ(scenes->indexOf("Trivanes"), 2);
    ASSERT_TRUE(scenes->activateNow(0));
    EXPECT_EQ(scenes->sceneName(), "LoadingSence");
    EXPECT_EQ(scenes->sceneIndex(), 0);
    EXPECT_TRUE(w.findNode("Loading"));
    // Three refused requests, one error each. Index 3 is one past the end of the list.
    EXPECT_FALSE(scenes->loadScene("Nowhere"));
    EXPECT_FALSE(scenes->loadScene(3));
    EXPECT_FALSE(scenes->loadSceneAsync("Nowhere"));
    EXPECT_EQ(Log::errorCount(), 3);
}

TEST_F(ScenesFixture, AsyncProgressRisesOneStagePerFrameAndSwitchesAtTheEndOfTheFirstFrameAt90) {
    ASSERT_TRUE(scenes->activateNow("LoadingSence"));
    Ref<Node> loading = w.findNode("Loading");
    for (int i = 0; i < 4; ++i) {
        frame();
        // Frames 0 to 2 end in the old scene. Bar reads 0.9 during frame 3, and the switch comes
        // at the end of that same frame.
        EXPECT_EQ(scenes->sceneName(), i < 3 ? "LoadingSence" : "MenuSence") << "frame " << i;
    }
    EXPECT_EQ(Bar::seen(), (std::vector<float>{0.f, 0.3f, 0.6f, 0.9f}));
    // A Ref reads as none once its node is destroyed, so this proves the old scene was torn down.
    EXPECT_FALSE(loading);
    EXPECT_TRUE(w.findNode("Menu"));
    EXPECT_EQ(scenes->sceneIndex(), 1);
}

TEST_F(ScenesFixture, HeldLoadStaysAt90UntilReleasedThenActivatesThatFrame) {
    // Replaces the fixture's file before activateNow reads it, so the Bar in this scene starts
    // with hold set.
    root.write("scenes/LoadingSence.json", sceneText("Loading", R"({"type":"Bar","f":{"hold":true}})"));
    ASSERT_TRUE(scenes->activateNow("LoadingSence"));
    Bar* bar = w.findNode("Loading")->find<Bar>();
    // The bar gains at most one percent a frame and gains none in the first, where progress is 0,
    // so it needs 91 frames to reach 90. 120 leaves room to show that it then stays put.
    for (int i = 0; i < 120; ++i) frame();
    EXPECT_EQ(scenes->sceneName(), "LoadingSence");
    EXPECT_EQ(bar->percent, 90);
    EXPECT_EQ(bar->load->progress(), 0.9f);
    EXPECT_FALSE(bar->load->finished());
    // Taken before the release because the next frame destroys Bar along with its own load field;
    // bar must not be used after that.
    Ref<SceneLoad> load = bar->load;
    load->hold = false;
    frame();
    EXPECT_EQ(scenes->sceneName(), "MenuSence");
    ASSERT_TRUE(load);
    EXPECT_TRUE(load->finished());
    EXPECT_EQ(load->progress(), 1.f);
}

TEST_F(ScenesFixture, LoadTakesEffectAtStep11AndTheLastRequestWins) {
    ASSERT_TRUE(scenes->activateNow("MenuSence"));
    Ref<Node> menu = w.findNode("Menu");
    std::vector<std::string> seen;
    // The probe captures locals by reference, so no frame may run once this test body has
    // returned.
    e.stepProbe = [&](int step) {
        if (step == 6) {
            // Both requests fall in one step; the second, index 2, replaces the first, so Loading
            // never appears.
            scenes->loadScene("LoadingSence");
            scenes->loadScene(2);
            seen.push_back(menu ? "menu alive after the call" : "menu gone");
        }
        // Alive at the call for step 11 and gone at the call for step 12, so the switch happens
        // between the two.
        if (step == 11 || step == 12) seen.push_back(menu ? "alive" : "gone");
    };
    frame();
    EXPECT_EQ(seen, (std::vector<std::string>{"menu alive after the call", "alive", "gone"}));
    EXPECT_EQ(scenes->sceneName(), "Trivanes");
    EXPECT_TRUE(w.findNode("City"));
    EXPECT_FALSE(w.findNode("Loading"));
}

// A background load overtaken by a later request stops and never activates.
TEST_F(ScenesFixture, OvertakenBackgroundLoadIsCancelledAndNeverActivates) {
    struct Case {
        const char* name;
        std::function<void(Scenes&)> overtake;
    };
    const Case cases[] = {
        {"by loadScene", [](Scenes& s) { s.loadScene("Trivanes"); }},
        {"by loadSceneAsync", [](Scenes& s) { s.loadSceneAsync("Trivanes"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Puts both cases on the same footing, with no Menu node left from an earlier one.
        ASSERT_TRUE(scenes->activateNow("Trivanes"));
        Ref<SceneLoad> first = scenes->loadSceneAsync("MenuSence");
        ASSERT_TRUE(first);
        // One frame gets the first load under way, so it is overtaken in mid-course and not before
        // it began.
        frame();
        c.overtake(*scenes);
        std::vector<std::string> names;
        // An undisturbed load switches in its fourth frame, so ten are enough for a wrongly
        // surviving one to show up.
        for (int i = 0; i < 10; ++i) {
            frame();
            names.push_back(scenes->sceneName());
        }
        EXPECT_EQ(std::count(names.begin(), names.end(), "MenuSence"), 0);
        EXPECT_EQ(names.back(), "Trivanes");
        EXPECT_FALSE(w.findNode("Menu"));
        // The handle may already read none by now; its state is checked only if it is still there.
        if (first) {
            EXPECT_TRUE(first->cancelled());
            EXPECT_FALSE(first->finished());
        }
    }
}

TEST_F(ScenesFixture, PersistentObjectSurvivesTwoSceneChangesAndOldHandlesReadNone) {
    root.write("scenes/MenuSence.json", R"({"kind":"scene","nodes":[{"id":1,"name":"Platform",
        "comps":[{"id":2,"type":"Keeper","f":{"persist":true}}]},{"id":3,"name":"Menu"}]})");
    ASSERT_TRUE(scenes->activateNow("MenuSence"));
    Ref<Node> platform = w.findNode("Platform");
    Ref<Node> menu = w.findNode("Menu");
    frame();
    frame();
    // The request alone changes nothing; the menu goes during the frame that follows.
    scenes->loadScene("Trivanes");
    frame();
    EXPECT_FALSE(menu);
    Ref<Node> city = w.findNode("City");
    EXPECT_TRUE(city);
    scenes->loadScene("LoadingSence");
    frame();
    EXPECT_FALSE(city);
    ASSERT_TRUE(platform);
    // Two frames in the menu scene plus one for each of the two loads: 2 + 1 + 1 = 4.
    EXPECT_EQ(platform->find<Keeper>()->frames, 4);  // it kept running and kept its state
    EXPECT_EQ(w.roots().size(), 2u);                 // Platform and Loading
}

TEST_F(ScenesFixture, MalformedSceneLeavesTheCurrentSceneAndFailsTheLoad) {
    // The second line is "nodes": [{]}, whose stray closing bracket is its 12th character; hence
    // the 2:12 in the expected log text.
    root.write("scenes/Trivanes.json", "{\"kind\": \"scene\",\n\"nodes\": [{]}");
    ASSERT_TRUE(scenes->activateNow("MenuSence"));
    scenes->loadScene("Trivanes");
    frame();
    EXPECT_EQ(scenes->sceneName(), "MenuSence");
    EXPECT_TRUE(w.findNode("Menu"));
    EXPECT_TRUE(Log::contains("scenes/Trivanes.json:2:12: syntax error"));
    Ref<SceneLoad> l = scenes->loadSceneAsync("Trivanes");
    // The name is in the build list, so the request is accepted; the bad text shows only while the
    // load runs.
    ASSERT_TRUE(l);
    for (int i = 0; i < 5; ++i) frame();
    EXPECT_TRUE(l->failed());
    EXPECT_FALSE(l->finished());
    // A failed load keeps the last stage it reached and does not jump to 1.
    EXPECT_EQ(l->progress(), 0.3f);
    EXPECT_EQ(scenes->sceneName(), "MenuSence");
}

// Holds a template in a reflected component field, the kind of reference that releaseUnused
// respects.
class Holder : public Comp {
    ENG_COMP(Holder, Comp)
  public:
    Ref<Template> kept;
    static void reflect(Reflect<Holder>& r) { r.field("kept", &Holder::kept); }
};
ENG_REGISTER(Holder)

TEST_F(ScenesFixture, ReleaseUnusedDropsOnlyTemplatesNoFieldHolds) {
    root.write("templates/A.json", templateText("A", R"({"name":"A"})"));
    root.write("templates/B.json", templateText("B", R"({"name":"B"})"));
    Node* n = w.create("Pool", nullptr, false);  // inactive holders count too
    n->add<Holder>()->kept = res().tmpl("A");
    auto b = res().tmpl("B");  // whatever the lookup hands out must read none once dropped
    ASSERT_TRUE(b);
    // A is held by the component field and stays. The local handle b does not count as a use, so B
    // is dropped and b turns empty.
    scenes->releaseUnused();
    EXPECT_TRUE(n->find<Holder>()->kept);
    EXPECT_FALSE(b);
    EXPECT_TRUE(res().tmpl("B"));  // loaded again on demand
}

// Windowed, a worker reads and parses; the game still reads 0.9 for a whole frame before the switch.
TEST(ScenesWindowed, WorkerLoadRisesMonotonicallyAndHolds90ForAFrame) {
    Log::setEcho(false);
    TempRoot root;
    res().setRoots({root.str()});
    std::string big = R"({"kind":"scene","nodes":[)";
    for (int i = 0; i < 2000; ++i)
        big += std::string(i ? "," : "") + R"({"name":"N)" + std::to_string(i) + R"("})";
    root.write("scenes/Big.json", big + "]}");
    EngineConfig cfg;
    cfg.headless = false;
    Engine e(cfg);
    auto* scenes = e.addModule(std::make_unique<Scenes>(e));
    // Sets the list directly, so this test needs no BuildList.json.
    scenes->setBuildList({"Big"});
    Ref<SceneLoad> l = scenes->loadSceneAsync("Big");
    ASSERT_TRUE(l);
    std::vector<float> seen;
    // The cap turns a load that never finishes into a failed assertion below instead of an endless
    // loop.
    for (int i = 0; i < 100000 && !l->finished(); ++i) {
        // Sampled before the frame runs, so the last entry is the progress seen just ahead of the
        // frame that finished the load; the final 1 is never recorded.
        seen.push_back(l->progress());
        e.runFrame(1.0 / 60);
    }
    ASSERT_TRUE(l->finished());
    EXPECT_EQ(scenes->sceneName(), "Big");
    EXPECT_EQ(e.world().roots().size(), 2000u);
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    // Guards the front and back reads, and leaves room for a value below 0.9 ahead of the closing
    // 0.9.
    ASSERT_GE(seen.size(), 2u);
    EXPECT_EQ(seen.back(), 0.9f);
    EXPECT_LT(seen.front(), 0.9f);
}

}  // namespace
}  // namespace eng::test
