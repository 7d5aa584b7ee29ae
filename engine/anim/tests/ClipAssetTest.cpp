/*
 * Checks that clip files on disk reach a player through its clip paths, both when set in code and
 * when read from a template. Each test runs against a temporary resource root holding one good
 * clip and one malformed one.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "engine/anim/ClipAsset.h"
#include "engine/anim/tests/AnimFixture.h"
#include "engine/scene/Resources.h"
#include "engine/scene/SceneDesc.h"
#include "engine/scene/SceneIo.h"

namespace eng::test {
namespace {

struct ClipAssetFixture : AnimFixture {
    // The process id keeps test processes running at the same time out of each other's files.
    std::filesystem::path root = std::filesystem::temp_directory_path() / ("clip_asset_test-" + std::to_string(::getpid()));
    std::vector<std::string> oldRoots;
    void SetUp() override {
        AnimFixture::SetUp();
        // The resource roots outlive a test, so they are saved here and put back in TearDown.
        oldRoots = res().roots();
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "Clips/Test");
        std::ofstream(root / "Clips/Test/bob.clip.json") << rampClip("bob", "Hips", "localPos.y", 0.f, 1.f)->toJson();
        std::ofstream(root / "Clips/Test/broken.clip.json") << "{\"wrap\": 3}";
        res().setRoots({root.string()});
    }
    void TearDown() override {
        res().setRoots(oldRoots);
        std::filesystem::remove_all(root);
    }
};

TEST_F(ClipAssetFixture, PlayersLoadTheirClipsByPath) {
    // The node starts inactive so that the paths and default clip are in place before activation
    // enables the player.
    Node* n = e.world().create("Prop", nullptr, false);
    auto* p = n->add<ClipPlayer>();
    p->clipPaths = {"Clips/Test/bob", "Clips/Test/none", "Clips/Test/broken"};
    p->defaultClip = "bob";
    p->playOnEnable = true;
    n->setOwnActive(true);
    EXPECT_TRUE(p->isPlaying("bob"));
    // The missing and the malformed clip are logged and leave no state, without stopping the good
    // one from loading.
    EXPECT_EQ(p->clipCount(), 1);
    EXPECT_TRUE(Log::contains("no clip \"Clips/Test/none\""));
    EXPECT_TRUE(Log::contains("broken.clip.json: wrap: expected Loop, Once, Clamp or PingPong"));

    auto* a = dynamic_cast<ClipAsset*>(res().asset("Clips/Test/bob", "clip"));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->clip()->name, "bob");
    EXPECT_EQ(res().asset("Clips/Test/bob", "clip"), a) << "cached";
}

TEST_F(ClipAssetFixture, TemplateFileSetsUpAPlayer) {
    const std::string text = R"({"format":1, "kind":"template", "name":"Coin",
      "nodes":[{"id":1, "name":"Coin", "comps":[{"id":2, "type":"ClipPlayer",
        "f":{"clips":["Clips/Test/bob"], "defaultClip":"bob", "playOnEnable":true, "realTime":true}}],
        "children":[{"id":3, "name":"Hips"}]}]})";
    std::string err;
    auto desc = parseSceneText(text, "Coin.json", err);
    ASSERT_TRUE(desc) << err;
    auto roots = buildDesc(e.world(), *desc, BuildOptions{});
    ASSERT_EQ(roots.size(), 1u);
    auto* p = roots[0]->find<ClipPlayer>();
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->realTime);
    EXPECT_TRUE(p->isPlaying("bob"));
    // With scaled time stopped, only the real clock can move the clip: 30 frames of 1/60 s make
    // 0.5 s of a one-second ramp from 0 to 1.
    e.time().setScale(0.f);
    frames(30);
    EXPECT_NEAR(roots[0]->findChild("Hips")->localPos().y, 0.5f, 1e-3f) << "real time, half way up";
}

}  // namespace
}  // namespace eng::test
