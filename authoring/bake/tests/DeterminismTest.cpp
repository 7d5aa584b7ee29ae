// The bake is deterministic: the whole bake into two fresh folders gives byte-identical manifests, and baking
// again over an unchanged tree changes nothing. Runs the real citybake program, as the build does.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "authoring/bake/Manifest.h"

namespace city::bake {
namespace {

namespace fs = std::filesystem;

std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

int bakeInto(const fs::path& out) {
    const std::string cmd = std::string("'") + CITY_BAKE_EXE + "' all --assets '" + CITY_ASSETS +
                            "' --out '" + out.string() + "' > '" + out.string() + ".log' 2>&1";
    return std::system(cmd.c_str());
}

TEST(DeterminismTest, TwoBakesOfTheSameSourcesAreIdentical) {
    const fs::path root = fs::temp_directory_path() / ("bake_determinism_" + std::to_string(getpid()));
    fs::remove_all(root);
    fs::create_directories(root);
    const fs::path a = root / "a", b = root / "b";
    // The two fresh bakes run side by side.
    int rcB = -1;
    std::thread second([&] { rcB = bakeInto(b); });
    const int rcA = bakeInto(a);
    second.join();
    ASSERT_EQ(rcA, 0) << readAll(a.string() + ".log");
    ASSERT_EQ(rcB, 0) << readAll(b.string() + ".log");
    const std::string ma = readAll(a / Manifest::kFile), mb = readAll(b / Manifest::kFile);
    ASSERT_FALSE(ma.empty());
    EXPECT_NE(ma.find(" scenes/Trivanes.json\n"), std::string::npos) << ma;
    EXPECT_EQ(ma, mb);
    // Over an unchanged tree.
    ASSERT_EQ(bakeInto(a), 0) << readAll(a.string() + ".log");
    EXPECT_EQ(readAll(a / Manifest::kFile), ma);
    fs::remove_all(root);
}

TEST(DeterminismTest, TheManifestListsEveryFileOnceSortedWithoutItself) {
    const fs::path root = fs::temp_directory_path() / ("manifest_" + std::to_string(getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "scenes");
    std::ofstream(root / "scenes" / "B.json") << "b";
    std::ofstream(root / "A.txt") << "a";
    std::ofstream(root / "validated.stamp") << "";
    ASSERT_EQ(Manifest::Main(root.string()), 0);
    const std::string m = readAll(root / Manifest::kFile);
    EXPECT_EQ(m,
              "af63dc4c8601ec8c          1 A.txt\n"
              "af63df4c8601f1a5          1 scenes/B.json\n");
    // A changed byte changes its line.
    std::ofstream(root / "A.txt") << "c";
    EXPECT_NE(Manifest::Build(root.string()), m);
    fs::remove_all(root);
}

}  // namespace
}  // namespace city::bake
