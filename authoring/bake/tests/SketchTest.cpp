#include <gtest/gtest.h>
#include <unistd.h>

#include "authoring/bake/RoadBake.h"
#include "authoring/bake/RoadSketch.h"
#include "engine/core/Log.h"

namespace city::bake {
namespace {

const std::string kHead = "grid -800 -900 800 900\nparam difDistance 10\n";

TEST(Sketch, ReadsRoadsWithTheirOptionsAndDefaults) {
    RoadSketch s;
    std::vector<std::string> errors;
    ASSERT_TRUE(
        s.parse(kHead + "default sidewalk=7,9\n# a comment\nroad A index=0 oneway=1\n  0 0\n  50 0   # end\n"
                        "road B sidewalk=1,2\n 0 0 0\n 0 0 10\n 5 0 20\n 10 0 30\n",
                "t.sketch", errors))
        << errors.front();
    ASSERT_EQ(s.roads.size(), 2u);
    EXPECT_TRUE(s.roads[0].oneway);
    EXPECT_FLOAT_EQ(s.roads[0].minSideWalk, 7.f);
    EXPECT_EQ(s.roads[0].points[1], eng::vec3(50, 0, 0));
    EXPECT_TRUE(s.roads[1].curved());
    EXPECT_FLOAT_EQ(s.roads[1].maxSideWalk, 2.f);
}

TEST(Sketch, MalformedLinesNameTheFileAndLine) {
    struct Case {
        const char* name;
        std::string text;
        std::string error;
    };
    const Case cases[] = {
        {"other grid", "grid 0 0 100 100\n", "s.sketch:1: the grid must be -800 -900 800 900"},
        {"no grid", "param difDistance 10\n", "s.sketch:1: no grid statement"},
        {"bad number", kHead + "road A\n  0 zero\n",
         "s.sketch:4: expected a statement or a point \"x z\", found \"0\""},
        {"point before any road", kHead + "1 2\n", "s.sketch:3: a point outside any road"},
        {"duplicated name", kHead + "road A\n0 0\n10 0\nroad A\n0 50\n10 50\n",
         "s.sketch:6: road A is already defined at line 3"},
        {"three points", kHead + "road A\n0 0\n10 0\n20 0\n", "s.sketch:3: road A has three points"},
        {"one point", kHead + "road A\n0 0\n", "s.sketch:3: road A has fewer than two points"},
        {"name with Road", kHead + "road MainRoad\n0 0\n10 0\n",
         "s.sketch:3: road MainRoad: a name containing \"Road\""},
        {"wrong index", kHead + "road A index=3\n0 0\n10 0\n", "s.sketch:3: road A is road 0, not 3"},
        {"wide spacing", "grid -800 -900 800 900\nparam difDistance 20\n",
         "s.sketch:2: difDistance must be at most 15"},
        {"zero spacing", "grid -800 -900 800 900\nparam curveDistance 0\n",
         "s.sketch:2: curveDistance must be a whole"},
        {"unknown option", kHead + "road A fast=1\n0 0\n10 0\n", "s.sketch:3: road A: unknown option fast=1"},
        {"bad sidewalk", kHead + "default sidewalk=9,1\n", "s.sketch:3: sidewalk takes min,max"},
        {"infinite coordinate", kHead + "road A\n0 inf\n10 0\n",
         "s.sketch:4: expected a statement or a point"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        RoadSketch s;
        std::vector<std::string> errors;
        EXPECT_FALSE(s.parse(k.text, "s.sketch", errors));
        bool found = false;
        for (const auto& e : errors) found = found || e.rfind(k.error, 0) == 0;
        EXPECT_TRUE(found) << (errors.empty() ? std::string("no error") : errors.front());
    }
}

// Sketches that parse but cannot make a network: the bake fails naming the road.
TEST(Sketch, NetworksThatCannotBeBuiltFailTheBakeByRoadName) {
    struct Case {
        const char* name;
        std::string roads;
        std::string error;
    };
    const Case cases[] = {
        {"leaves the grid", "road A\n0 0\n0 1000\nroad B\n0 0\n-50 0\n", "road A leaves the block grid"},
        {"dead end", "road A\n0 0\n50 0\nroad B\n50 0\n100 0\n", "road A: its first end joins no other road"},
        {"split network",
         "road A\n0 0\n50 0\nroad B\n50 0\n0 0\nroad C\n300 0\n350 0\nroad D\n350 0\n300 0\n",
         "route tables: no route from A"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        eng::Log::setEcho(false);
        RoadBake bake;
        ASSERT_TRUE(bake.LoadText(kHead + k.roads, "s.sketch"));
        ASSERT_TRUE(bake.Import(testing::TempDir() + "/roads_sketch_test-" + std::to_string(::getpid())));
        const bool ok = bake.Run() && bake.Validate();
        EXPECT_FALSE(ok);
        bool found = eng::Log::contains(k.error);
        for (const auto& e : bake.errors()) found = found || e.find(k.error) != std::string::npos;
        EXPECT_TRUE(found) << (bake.errors().empty() ? std::string("no error") : bake.errors().back());
        eng::Log::clear();
    }
    EXPECT_EQ(RoadBake::Main("/nonexistent/first.sketch", testing::TempDir()), 1);
}

}  // namespace
}  // namespace city::bake
