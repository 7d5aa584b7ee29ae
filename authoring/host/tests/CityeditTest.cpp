/*
 * Runs the cityedit program through the shell and judges it by its exit status, its standard error
 * and the files it leaves. Each test gets a fresh folder holding a small scene. The edit tests use
 * the program named by CITYEDIT_PROBE, whose scenes carry a ProbeTool, while the round trip runs
 * CITYEDIT_BIN over the shipped and baked files and saves only into the test's folder.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/scene/JsonFile.h"
#include "engine/scene/SceneDesc.h"

namespace {

namespace fs = std::filesystem;

// Tests compare this text byte for byte, so its spacing and line breaks matter. Ids 1 and 3 are
// the nodes and 2 is the component; a reference to Root/Kid must therefore come out as id 3.
const char* kScene = R"({"format":1,"kind":"scene","name":"S","nodes":[
 {"id":1,"name":"Root","comps":[{"id":2,"type":"ProbeTool","f":{"speed":2.5}}],
  "children":[{"id":3,"name":"Kid","active":false}]}]})";

struct CityeditFixture : ::testing::Test {
    fs::path dir;
    std::string file;
    void SetUp() override {
        dir = fs::temp_directory_path() / ("cityedit-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A parameterised test has a slash in its name, which makes the path two levels deep, so
        // the parents have to be created too.
        fs::create_directories(dir);
        file = (dir / "scene.json").string();
        ASSERT_TRUE(eng::writeTextFile(file, kScene));
    }
    void TearDown() override {
        // With an error code the removal reports failure instead of throwing out of the teardown.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    // Runs the program; returns its exit status and leaves its standard error in err.
    int run(const std::string& args, std::string& err, const char* program = CITYEDIT_PROBE) {
        const std::string errFile = (dir / "stderr.txt").string();
        // The shell parses args, so values that need protecting carry their own single quotes.
        int rc = std::system((std::string(program) + " " + args + " 2>" + errFile).c_str());
        err.clear();
        eng::readTextFile(errFile, err);
        // std::system returns a wait status, not the exit code, so it has to be decoded first. The
        // result is -1 when the shell itself did not exit normally.
        return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    }
    eng::Json load(const std::string& path) {
        std::string text;
        EXPECT_TRUE(eng::readTextFile(path, text));
        return eng::Json::parse(text);
    }
};

TEST_F(CityeditFixture, SetChangesFieldsRunsFramesAndWritesTheFileBack) {
    std::string err;
    const std::string svg = (dir / "lines.svg").string();
    ASSERT_EQ(run(file +
                      " --set 'Root:ProbeTool.speed=4' --set 'Root:ProbeTool.target=Root/Kid'"
                      " --set 'Root:ProbeTool.runFlag=true' --frames 1 --draw " +
                      svg,
                  err),
              0)
        << err;
    eng::Json f = load(file)["nodes"][0]["comps"][0]["f"];
    EXPECT_EQ(f["speed"], 4);
    // The command line never sets this field, so its value shows that the frame ran after the
    // speed was set and before the file was written.
    EXPECT_EQ(f["copied"], 4);
    EXPECT_EQ(f["runFlag"], false);
    // The node path given on the command line is stored as the id of the node it names.
    EXPECT_EQ(f["target"], eng::Json::parse(R"({"ref":3})"));
    std::string drawing;
    ASSERT_TRUE(eng::readTextFile(svg, drawing));
    EXPECT_NE(drawing.find("x2=\"4\" y2=\"-2\""), std::string::npos) << drawing;

    // Running again with nothing to do leaves the bytes as they are.
    std::string before, after;
    // The baseline is the file as the first run saved it, not kScene.
    eng::readTextFile(file, before);
    ASSERT_EQ(run(file, err), 0) << err;
    eng::readTextFile(file, after);
    EXPECT_EQ(before, after);
}

TEST_F(CityeditFixture, AnErrorExitsNonZeroAndLeavesTheFileUntouched) {
    std::string err;
    EXPECT_NE(run(file + " --set 'Root:ProbeTool.nothing=1'", err), 0);
    EXPECT_NE(err.find("no field \"nothing\""), std::string::npos) << err;
    std::string text;
    eng::readTextFile(file, text);
    EXPECT_EQ(text, kScene);

    ASSERT_TRUE(eng::writeTextFile(file, "{\"nodes\": [\n  {\"name\": }]}"));
    EXPECT_NE(run(file, err), 0);
    // Line and column count from 1. On the second line two spaces and the text up to the colon and
    // its space fill columns 1 to 11, so the brace standing where a value belongs is at 12.
    EXPECT_NE(err.find(file + ":2:12: syntax error"), std::string::npos) << err;
    // The file is still the malformed one, so status 2 marks the bad argument, not the failed
    // load.
    EXPECT_EQ(run(file + " --frames x", err), 2);
}

// A file that loads with errors (here a reference to a missing id) reaches no tool: nothing runs, nothing
// is drawn or written.
TEST_F(CityeditFixture, ALoadErrorRunsNoStep) {
    const std::string broken = R"({"format":1,"kind":"scene","name":"S","nodes":[
 {"id":1,"name":"Root","comps":[{"id":2,"type":"ProbeTool","f":{"target":{"ref":99}}}]}]})";
    ASSERT_TRUE(eng::writeTextFile(file, broken));
    const std::string svg = (dir / "lines.svg").string();
    std::string err;
    // Each option here would leave a trace if it ran: a changed field, a saved file or a drawing.
    EXPECT_EQ(run(file + " --set 'Root:ProbeTool.runFlag=true' --frames 1 --draw " + svg, err), 1);
    EXPECT_NE(err.find("unresolved reference to id 99"), std::string::npos) << err;
    EXPECT_NE(err.find("no operation run"), std::string::npos) << err;
    EXPECT_FALSE(fs::exists(svg));
    std::string text;
    eng::readTextFile(file, text);
    EXPECT_EQ(text, broken);
}

// Every shipped and baked scene, template and authoring file, loaded and saved by the real program, saves
// to the same bytes the second time: unknown keys stay where they stood, numbers keep their digits and
// nothing read is renormalised. A file already in the saved layout saves to its own bytes at once. One case
// a folder, so the folders run side by side.
struct CityeditRoundTrip : CityeditFixture, ::testing::WithParamInterface<const char*> {};

TEST_P(CityeditRoundTrip, EveryFileSavesToTheSameBytes) {
    const fs::path baked = CITY_BAKED_DIR;
    ASSERT_TRUE(fs::exists(baked / "authoring" / "Trivanes.authoring.json"));
    // "folder" or "folder:k": the k-th of four shares of a large folder.
    std::string folder = GetParam();
    int share = -1;
    // "baked/templates:2" becomes folder "baked/templates" and share 2. Without a colon the share
    // stays -1, which takes every file.
    if (const size_t colon = folder.find(':'); colon != std::string::npos) {
        share = std::stoi(folder.substr(colon + 1));
        folder.resize(colon);
    }
    // Dropping the six characters of "baked/" leaves the folder's name inside the baked directory.
    const fs::path base = folder == "scenes" ? fs::path(CITY_ASSETS_DIR) / "scenes" : baked / folder.substr(6);
    std::vector<fs::path> all, files;
    for (const auto& e : fs::recursive_directory_iterator(base))
        if (e.is_regular_file() && e.path().extension() == ".json" && e.path().filename() != "BuildList.json")
            all.push_back(e.path());
    // Directory order is unspecified. The shares are picked by index, so without one fixed order
    // they could overlap or miss a file.
    std::sort(all.begin(), all.end());
    // Of ten files, share 1 takes indices 1, 5 and 9. The 4 must match the number of template
    // shares listed in the instantiation below.
    for (size_t i = 0; i < all.size(); ++i)
        if (share < 0 || static_cast<int>(i % 4) == share) files.push_back(all[i]);
    // An empty list would pass without checking anything.
    ASSERT_FALSE(files.empty()) << base;
    const std::string once = (dir / "once.json").string(), twice = (dir / "twice.json").string();
    for (const fs::path& f : files) {
        SCOPED_TRACE(f.string());
        std::string err;
        ASSERT_EQ(run(f.string() + " --out " + once, err, CITYEDIT_BIN), 0) << err;
        ASSERT_EQ(run(once + " --out " + twice, err, CITYEDIT_BIN), 0) << err;
        std::string original, first, second;
        ASSERT_TRUE(eng::readTextFile(f.string(), original));
        eng::readTextFile(once, first);
        eng::readTextFile(twice, second);
        EXPECT_TRUE(first == second) << "the second save differs";
        // Tells whether the file already has the layout a save produces. If not, the first save
        // may differ from it, and only the second has to match the first.
        const bool savedLayout = eng::dumpJson(eng::Json::parse(original)) == original;
        EXPECT_TRUE(!savedLayout || first == original) << "the save differs";
        std::string blob, blobFirst, blobSecond;
        // The side file is compared only when the original has one.
        if (eng::readTextFile(eng::blobFileOf(f.string()), blob)) {
            eng::readTextFile(eng::blobFileOf(once), blobFirst);
            eng::readTextFile(eng::blobFileOf(twice), blobSecond);
            EXPECT_TRUE(blob == blobFirst && blob == blobSecond) << "the side file differs";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(ShippedAndBaked, CityeditRoundTrip,
                         ::testing::Values("scenes", "baked/scenes", "baked/authoring", "baked/templates:0",
                                           "baked/templates:1", "baked/templates:2", "baked/templates:3"),
                         [](const ::testing::TestParamInfo<const char*>& i) {
                             // Test names may hold only letters, digits and underscores, so
                             // "baked/templates:0" becomes "baked_templates_0".
                             std::string n = i.param;
                             for (char& c : n)
                                 if (c == '/' || c == ':') c = '_';
                             return n;
                         });

TEST_F(CityeditFixture, OutWritesElsewhere) {
    std::string err;
    const std::string out = (dir / "out.json").string();
    ASSERT_EQ(run(file + " --set 'Root:ProbeTool.speed=-0.5' --out " + out, err), 0) << err;
    // -0.5 is exact in binary, so plain equality is enough.
    EXPECT_EQ(load(out)["nodes"][0]["comps"][0]["f"]["speed"], -0.5);
    std::string text;
    eng::readTextFile(file, text);
    EXPECT_EQ(text, kScene);
}

}  // namespace
