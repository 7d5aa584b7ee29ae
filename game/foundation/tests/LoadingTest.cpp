// Start-up through the loading scene: the first scene chosen, the once-per-process set-up, and the bar handed
// over to the next scene's bar.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/scene/Resources.h"
#include "engine/scene/Scenes.h"
#include "game/foundation/DeloadingController.h"
#include "game/foundation/LoadingController.h"
#include "game/foundation/tests/FoundationFixture.h"

namespace city::test {
namespace {

namespace fs = std::filesystem;

// A "ref" names a component id, not a node id: loadingLine points at 4, the SpriteWidget on Fill,
// and not at 3, the node that holds it. Nodes and components share one run of ids here, so an
// added entry needs a number that neither kind has used.
const char* kLoading = R"({"format":1,"kind":"scene","name":"LoadingSence","nodes":[
  {"id":1,"name":"LoadingBar","comps":[{"id":2,"type":"LoadingController",
     "f":{"loadingLine":{"ref":4},"loadingLineBack":{"ref":6}}}],
   "children":[{"id":3,"name":"Fill","comps":[{"id":4,"type":"SpriteWidget"}]},
               {"id":5,"name":"Back","comps":[{"id":6,"type":"SpriteWidget"}]}]}]})";

// Builds a destination scene with a root called name + "Root" and a Deloading bar whose valLine
// refers to component 5, the sprite on Bar. The name goes into the JSON unescaped, so it must hold
// no quotes or backslashes.
std::string withDeloading(const char* name) {
    return std::string(R"({"format":1,"kind":"scene","name":")") + name + R"(","nodes":[
  {"id":1,"name":")" +
           name + R"(Root"},
  {"id":2,"name":"Deloading","comps":[{"id":3,"type":"DeloadingController","f":{"valLine":{"ref":5}}}],
   "children":[{"id":4,"name":"Bar","comps":[{"id":5,"type":"SpriteWidget"}]}]}]})";
}

// Each test gets its own scene files on disk, read through the real resource and scene modules,
// with a scripted host in place of the phone. Tests change a file, a stored key or a GlobalInf
// value first and then activate LoadingSence, because the controller reads them as it starts.
class LoadingTest : public FoundationTest {
  protected:
    fs::path root;
    eng::Scenes* scenes = nullptr;
    ScriptedHost host;

    void SetUp() override {
        FoundationTest::SetUp();
        // The process id and the test name keep test processes that run side by side out of each
        // other's files.
        root = fs::temp_directory_path() / ("loading_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(root / "scenes");
        write("scenes/BuildList.json", R"({"scenes": ["LoadingSence", "MenuSence", "Trivanes"]})");
        write("scenes/LoadingSence.json", kLoading);
        write("scenes/MenuSence.json", withDeloading("MenuSence"));
        write("scenes/Trivanes.json", withDeloading("Trivanes"));
        eng::res().setRoots({root.string()});
        // The engine takes ownership of the module, so scenes is a borrowed pointer that must be
        // set again whenever SetUp runs again.
        scenes = engine->addModule(std::make_unique<eng::Scenes>(*engine));
        ASSERT_TRUE(scenes->readBuildList());
        // Zero seconds left means the host knows of no running offer. Only a first launch then
        // starts one.
        host.answers["internalGetRemainLimitedTime"] = int32_t{0};
        // Installing the host makes no handshake by itself. That happens when the loading scene
        // performs its set-up, which is why SecondVisitDoesNotRunTheSetUpAgain can count it.
        eng::HostBridge::install(&host);
    }
    // The bridge holds a plain pointer to the host member, so it is detached first. The files go
    // last, once no resource root points at them.
    void TearDown() override {
        eng::HostBridge::install(nullptr);
        eng::res().setRoots({});
        eng::res().clearCache();
        FoundationTest::TearDown();
        fs::remove_all(root);
    }
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // next call reads it. An existing file is replaced; a missing parent folder would make the
    // write fail silently.
    void write(const std::string& rel, const std::string& text) { std::ofstream(root / rel) << text; }
    void frame() { engine->runFrame(1.0 / 60); }
    // Looks the controller up afresh and gives null when the current scene has no LoadingBar, so a
    // result must not be kept across a scene change.
    LoadingController* loading() {
        eng::Node* n = engine->world().findNode("LoadingBar");
        return n ? n->find<LoadingController>() : nullptr;
    }
    bool runTo(const char* scene, int maxFrames = 300) {
        return engine->runUntil([&] { return scenes->sceneName() == scene; }, maxFrames);
    }
};

TEST_F(LoadingTest, FirstLaunchGoesToTheCityAndStartsTheOffer) {
    ASSERT_TRUE(scenes->activateNow("LoadingSence"));
    // Activation only puts the nodes in place; the controller's start-up work, checked below,
    // needs a frame.
    frame();
    EXPECT_TRUE(GlobalInf::startInitGameFlag);
    EXPECT_TRUE(GlobalInf::firstOpenGameFlag);
    EXPECT_EQ(GlobalInf::nextSence, "Trivanes");
    EXPECT_TRUE(Platform::limitedTimeOfferFlag);
    // A full offer is 48 hours: 48 * 3600 = 172800 seconds.
    EXPECT_EQ(Platform::remainLimitedTime, 172800);
    EXPECT_EQ(host.count("internalSaveTimeLimitedOffer"), 1);
    EXPECT_EQ(host.count("creatBilling"), 1);
    EXPECT_TRUE(engine->world().findNode("Fill"));  // the bar shows
    EXPECT_TRUE(runTo("Trivanes"));
    EXPECT_FALSE(store->has("firstOpenGameFlag"));  // only the tutorial's end marks it
}

TEST_F(LoadingTest, LaterLaunchGoesToTheMenuWithTheBarHidden) {
    // This stored key is what separates a later launch from a first one.
    store->setInt("firstOpenGameFlag", 1);
    ASSERT_TRUE(scenes->activateNow("LoadingSence"));
    // Both refs are taken before the frame that hides the bar. They are still set afterwards,
    // which shows that the nodes were switched off and not destroyed.
    eng::Ref<eng::Node> fill = engine->world().findNode("Fill");
    eng::Ref<eng::Node> back = engine->world().findNode("Back");
    frame();
    EXPECT_FALSE(GlobalInf::firstOpenGameFlag);
    EXPECT_EQ(GlobalInf::nextSence, "MenuSence");
    ASSERT_TRUE(fill && back);
    EXPECT_FALSE(fill->isActive());
    EXPECT_FALSE(back->isActive());
    EXPECT_FALSE(Platform::limitedTimeOfferFlag);
    EXPECT_EQ(host.count("internalSaveTimeLimitedOffer"), 0);
    EXPECT_TRUE(runTo("MenuSence"));
}

TEST_F(LoadingTest, SecondVisitDoesNotRunTheSetUpAgain) {
    store->setInt("firstOpenGameFlag", 1);
    ASSERT_TRUE(scenes->activateNow("LoadingSence"));
    ASSERT_TRUE(runTo("MenuSence"));
    // The counts are kept from the first pass, so any repeat of the set-up on the second visit
    // shows as a difference.
    const int handshakes = host.count("isKestuAndroidConnectSuccess");
    const int billing = host.count("creatBilling");
    EXPECT_EQ(handshakes, 1);
    // With the scale at zero, scaled time stands still, so the loading scene has to put it back to
    // 1 on entry.
    engine->time().setScale(0.f);  // left from a paused page
    GlobalInf::nextSence = "Trivanes";
    ASSERT_TRUE(scenes->loadScene("LoadingSence"));
    frame();
    frame();
    EXPECT_FLOAT_EQ(engine->time().scale(), 1.f);
    EXPECT_EQ(host.count("isKestuAndroidConnectSuccess"), handshakes);
    EXPECT_EQ(host.count("creatBilling"), billing);
    EXPECT_EQ(host.count("internalSaveTimeLimitedOffer"), 0);
    EXPECT_TRUE(engine->world().findNode("Fill")->isActive());  // going to the city, the bar shows
    EXPECT_TRUE(runTo("Trivanes"));
}

TEST_F(LoadingTest, BarHoldsAtTheReportedPercentAndTheNextSceneRunsItToTheEnd) {
    store->setInt("firstOpenGameFlag", 1);
    GlobalInf::loadingProgress = 55;  // left over from an earlier load
    ASSERT_TRUE(scenes->activateNow("LoadingSence"));
    frame();
    LoadingController* lc = loading();
    ASSERT_TRUE(lc && lc->async);
    EXPECT_EQ(GlobalInf::loadingProgress, 0);
    lc->async->hold = true;  // a load that stays at 0.9
    // Two hundred frames are far more than the 90 needed at one percent a frame, so the bar is
    // seen waiting at 90 and not passing through it.
    for (int i = 0; i < 200; ++i) frame();
    EXPECT_EQ(lc->p, 90);
    EXPECT_EQ(lc->progress, 90);
    EXPECT_EQ(GlobalInf::loadingProgress, 90);
    EXPECT_FLOAT_EQ(lc->loadingLine->fill(), 0.9f);
    lc->async->hold = false;
    // One frame after the release the scene has changed, so the switch does not wait for the bar
    // to reach 100. The remaining ten percent is left to the next scene.
    frame();
    ASSERT_EQ(scenes->sceneName(), "MenuSence");

    eng::Ref<eng::Node> bar = engine->world().findNode("Deloading");
    ASSERT_TRUE(bar);
    auto* dc = bar->find<DeloadingController>();
    // The ref turns null when the sprite is destroyed, which the probe below relies on; a plain
    // pointer would dangle.
    eng::Ref<eng::SpriteWidget> line = dc->valLine;
    EXPECT_EQ(dc->showProgress, 90);
    std::vector<int> shown;
    // Read the bar at the end of each frame, before the destroy sweep removes it.
    engine->stepProbe = [&](int step) {
        // Adding 0.5 rounds to the nearest percent. A fill of 0.92 may come out as 91.99999 after
        // the multiplication, and the cast alone would cut that to 91.
        if (step == 11 && line) shown.push_back(static_cast<int>(line->fill() * 100.f + 0.5f));
    };
    // Six frames give five readings: steps of two from 90 reach 100 on the fifth, and by the sixth
    // the ref is null, so nothing is recorded.
    for (int i = 0; i < 6; ++i) frame();
    // The probe captures locals by reference, so it must be gone before they leave scope.
    engine->stepProbe = nullptr;
    EXPECT_EQ(shown, (std::vector<int>{92, 94, 96, 98, 100}));
    EXPECT_FALSE(bar);  // removed itself
}

// The bar climbs one percent a frame toward what the load reports, never past it, and the shared value and the
// fill follow it.
TEST_F(LoadingTest, BarClimbsOnePercentAFrameTowardTheLoad) {
    store->setInt("firstOpenGameFlag", 1);
    ASSERT_TRUE(scenes->activateNow("LoadingSence"));
    frame();
    LoadingController* lc = loading();
    ASSERT_TRUE(lc && lc->async);
    lc->async->hold = true;
    int before = lc->progress;
    int climbed = 0;
    for (int i = 0; i < 120; ++i) {
        frame();
        SCOPED_TRACE(i);
        ASSERT_LE(lc->progress, lc->p);
        // The bar must move by exactly one while it is behind and by zero once it has caught up.
        // The loop runs past 90 frames, so both cases occur.
        EXPECT_EQ(lc->progress - before, before < lc->p ? 1 : 0);
        EXPECT_EQ(GlobalInf::loadingProgress, lc->progress);
        EXPECT_FLOAT_EQ(lc->loadingLine->fill(), static_cast<float>(lc->progress) / 100.f);
        climbed += lc->progress > before;
        before = lc->progress;
    }
    EXPECT_EQ(lc->progress, 90);
    // The bound is 89 and not 90 because the frame before the loop may already have taken the
    // first step.
    EXPECT_GE(climbed, 89) << "one step a frame, not a jump";
}

TEST_F(LoadingTest, UnknownSceneFallsBackToTheMenu) {
    store->setInt("firstOpenGameFlag", 1);
    // With the set-up marked as done, the controller keeps the nextSence given here and does not
    // choose one itself.
    GlobalInf::startInitGameFlag = true;
    GlobalInf::nextSence = "Nowhere";
    ASSERT_TRUE(scenes->activateNow("LoadingSence"));
    EXPECT_TRUE(runTo("MenuSence"));
    EXPECT_TRUE(eng::Log::contains("cannot load \"Nowhere\""));
}

TEST_F(LoadingTest, MalformedSceneFileFallsBackToTheMenu) {
    // The name is in the build list, so this load does begin and fails only when the cut-off text
    // is parsed. It therefore logs a different message from an unknown name.
    write("scenes/Trivanes.json", "{\"format\":1,");
    store->setInt("firstOpenGameFlag", 1);
    GlobalInf::startInitGameFlag = true;
    GlobalInf::nextSence = "Trivanes";
    ASSERT_TRUE(scenes->activateNow("LoadingSence"));
    EXPECT_TRUE(runTo("MenuSence"));
    EXPECT_TRUE(eng::Log::contains("loading \"Trivanes\" failed"));
}

// With nothing left to fall back on, the game does not wait on the loading screen: it names the file and
// quits with a failure code.
TEST_F(LoadingTest, ADamagedMenuSceneEndsTheGameNamingItsFile) {
    struct Case {
        const char* next;
        const char* menuText;  // null: the file is absent
        const char* named;
    };
    // The rows cover the menu as the direct target and as the fallback, each with its file damaged
    // and absent.
    const Case cases[] = {
        {"MenuSence", "{\"format\":1,", "MenuSence.json"},
        {"Trivanes", "{\"format\":1,", "MenuSence.json"},
        {"MenuSence", nullptr, "scenes/MenuSence.json"},
        {"Nowhere", nullptr, "scenes/MenuSence.json"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.next) + (c.menuText ? " damaged" : " absent"));
        // A finished engine cannot serve the next row, so the fixture is rebuilt. SetUp also
        // writes good scene files again, so the damage has to come after it.
        TearDown();
        SetUp();
        if (c.menuText)
            write("scenes/MenuSence.json", c.menuText);
        else
            fs::remove(root / "scenes/MenuSence.json");
        // The city scene is broken in every row, which leaves no scene to escape to.
        write("scenes/Trivanes.json", "[");
        GlobalInf::startInitGameFlag = true;
        GlobalInf::nextSence = c.next;
        ASSERT_TRUE(scenes->activateNow("LoadingSence"));
        engine->runUntil([&] { return engine->finished(); }, 30);
        EXPECT_TRUE(engine->finished());
        EXPECT_EQ(engine->exitCode(), 1);
        EXPECT_TRUE(eng::Log::contains(std::string(c.named) + ": the scene MenuSence cannot be loaded"))
            << eng::Log::lines().back();
    }
}

TEST_F(LoadingTest, ShippedScenesStartInTheMenuWithThePlatformKept) {
    eng::res().setRoots({CITY_ASSETS_DIR});
    // The list read in SetUp came from the temporary folder, so it is read again now that the root
    // is the shipped assets.
    ASSERT_TRUE(scenes->readBuildList());
    store->setInt("firstOpenGameFlag", 1);
    ASSERT_TRUE(scenes->activateNow(0));
    EXPECT_EQ(scenes->sceneName(), "LoadingSence");
    ASSERT_TRUE(Platform::instance);
    LoadingController* lc = loading();
    ASSERT_TRUE(lc);
    EXPECT_TRUE(lc->loadingLine && lc->loadingLineBack);
    EXPECT_TRUE(runTo("MenuSence"));
    EXPECT_TRUE(Platform::instance);  // survives the change
    EXPECT_TRUE(engine->world().findNode("Deloading"));
    GlobalInf::nextSence = "Trivanes";
    ASSERT_TRUE(scenes->loadScene(0));
    EXPECT_TRUE(runTo("Trivanes"));
    // The second pass through the loading scene must leave the first Platform in charge: a lookup
    // by name still finds the same node.
    EXPECT_EQ(engine->world().findNode("Platform"), Platform::instance->node());
    EXPECT_EQ(eng::Log::errorCount(), 0);
}

}  // namespace
}  // namespace city::test
