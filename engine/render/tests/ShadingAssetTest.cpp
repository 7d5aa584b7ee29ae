/*
 * Writes small material and template files into a temporary folder, makes that folder the only
 * resource root, and loads shadings from it by path. One test builds a scene whose two renderers
 * name the same file, checks that they hold the same object, and writes the scene out again to see
 * the path return. The other asks for paths that cannot give a shading and expects null plus a log
 * line. The resource roots are shared by the process, so each test puts the old ones back.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/MeshDraw.h"
#include "engine/render/ShadingAsset.h"
#include "engine/scene/Resources.h"
#include "engine/scene/SceneDesc.h"
#include "engine/scene/SceneIo.h"

namespace eng {
namespace {

namespace fs = std::filesystem;

struct ShadingFiles : ::testing::Test {
    // The process id keeps test runs going on at the same time out of each other's folder.
    fs::path root = fs::temp_directory_path() / ("shading_asset_test-" + std::to_string(::getpid()));
    std::vector<std::string> oldRoots;
    void SetUp() override {
        oldRoots = res().roots();
        fs::remove_all(root);
        fs::create_directories(root / "Mat/Normal");
        fs::create_directories(root / "templates/Mat/Normal");
        // Written with the asset's own text function, so the file follows the format the loader
        // reads. The alpha of 0.5 is checked again after loading.
        auto brick = Shading::make(ShadingKind::Fade, Colour(0.7f, 0.3f, 0.2f, 0.5f));
        brick->name = "brick01";
        std::ofstream(root / "Mat/Normal/brick01.mat.json") << ShadingAsset::text(*brick);
        std::ofstream(root / "Mat/Normal/bad.mat.json") << R"({"kind": "Glow"})";
        // Stored below templates/ but asked for as "Mat/Normal/house", so the lookup finds a
        // resource of another kind rather than nothing.
        std::ofstream(root / "templates/Mat/Normal/house.json")
            << R"({"format":1,"kind":"template","name":"house","nodes":[{"id":1,"name":"house"}]})";
        res().setRoots({root.string()});
    }
    void TearDown() override {
        res().setRoots(oldRoots);
        fs::remove_all(root);
    }
};

TEST_F(ShadingFiles, RenderersShareTheShadingTheirFileNamesAndSaveItsPathBack) {
    Engine e;
    const std::string text = R"({"format":1,"kind":"scene","name":"S","nodes":[
      {"id":1,"name":"A","comps":[{"id":2,"type":"MeshDraw","f":{"shading":{"asset":"Mat/Normal/brick01"}}}]},
      {"id":3,"name":"B","comps":[{"id":4,"type":"MeshDraw","f":{"shading":{"asset":"Mat/Normal/brick01"}}}]}]})";
    std::string err;
    auto desc = parseSceneText(text, "S.json", err);
    ASSERT_TRUE(desc) << err;
    std::vector<Node*> roots = buildDesc(e.world(), *desc, {});
    ASSERT_EQ(roots.size(), 2u);
    auto* a = roots[0]->find<MeshDraw>();
    auto* b = roots[1]->find<MeshDraw>();
    ASSERT_NE(a->shared(), nullptr);
    // Compares pointers, not contents: a second load of the same path must not make a second
    // shading.
    EXPECT_EQ(a->shared(), b->shared());
    EXPECT_EQ(a->shared()->name, "brick01");
    EXPECT_EQ(a->shared()->kind(), ShadingKind::Fade);
    EXPECT_FLOAT_EQ(a->shared()->alpha(), 0.5f);
    EXPECT_EQ(a->shared(), ShadingAsset::get("Mat/Normal/brick01"));
    WriteOptions o;
    o.kind = "scene";
    o.name = "S";
    const std::string saved = writeObjectsText(roots, o);
    EXPECT_NE(saved.find(R"("asset": "Mat/Normal/brick01")"), std::string::npos) << saved;
}

TEST_F(ShadingFiles, AMissingBadOrOtherKindOfResourceReadsNoneWithALogLine) {
    struct Case {
        const char* path;
        const char* line;
    };
    for (const Case& c : {Case{"Mat/Normal/stone", "no shading \"Mat/Normal/stone\""},
                          Case{"Mat/Normal/bad", "bad.mat.json: \"kind\": expected one of"},
                          Case{"Mat/Normal/house", "is a template, not a shading"}}) {
        // Without clearing, a line logged by an earlier case could satisfy a later one.
        Log::clear();
        EXPECT_EQ(ShadingAsset::get(c.path), nullptr) << c.path;
        EXPECT_TRUE(Log::contains(c.line)) << c.path;
    }
}

}  // namespace
}  // namespace eng
