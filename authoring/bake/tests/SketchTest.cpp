/*
 * Feeds short road sketches, written as text, to the sketch parser and to the whole road bake, and
 * checks that faults are reported with the file and line they come from. Parser cases stop at
 * RoadSketch::parse. Network cases go on through LoadText, Import, Run and Validate in that order,
 * because their text parses and the fault shows only in the built network. Where no sketch can
 * produce a fault, a hook alters the network between Run and Validate. Expected messages are
 * matched as prefixes, so the tail of a message may change freely.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "authoring/bake/RoadBake.h"
#include "authoring/bake/RoadSketch.h"
#include "engine/core/Log.h"
#include "engine/scene/JsonFile.h"
#include "game/city/roadInfoListNew.h"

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
    // Road A has two points and road B four. The parser takes two points for a straight road and
    // four or more for a curve, and refuses three.
    ASSERT_EQ(s.roads.size(), 2u);
    EXPECT_TRUE(s.roads[0].oneway);
    // Road A sets no sidewalk of its own, so it takes the minimum 7 from the default statement
    // above it.
    EXPECT_FLOAT_EQ(s.roads[0].minSideWalk, 7.f);
    // Two numbers are x and z with height 0, and the trailing "# end" is dropped. Road B's points
    // give three numbers, with the height in the middle.
    EXPECT_EQ(s.roads[0].points[1], eng::vec3(50, 0, 0));
    EXPECT_TRUE(s.roads[1].curved());
    // Road B's own sidewalk=1,2 wins over the default 7,9, so its maximum is 2.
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
        // Refused before any point is made from them: such a road would be sampled without bound.
        {"coordinate outside the grid", kHead + "road A\n0 0\n0 2147483648\n",
         "s.sketch:5: road A: the point (0, 2.14748e+09) lies outside the block grid"},
        {"coordinate on the grid's far edge", kHead + "road A\n0 0\n800 0\n",
         "s.sketch:5: road A: the point (800, 0) lies outside the block grid"},
        {"height far off the ground", kHead + "road A\n0 0\n0 1e9 10\n",
         "s.sketch:5: road A: the point's height 1e+09 is not within 100"},
        {"zero length", kHead + "road A\n10 10\n10 10\n",
         "s.sketch:5: road A has zero length: both its points lie at (10, 10)"},
        {"coinciding curve points", kHead + "road C\n0 0\n10 0\n10 0\n20 5\n30 10\n",
         "s.sketch:6: road C: the point coincides with the one before it"},
        {"curve too short for two points", kHead + "road C\n0 0\n1 0\n9 0\n12 0\n",
         "s.sketch:3: road C: the curve is too short for two points"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        RoadSketch s;
        std::vector<std::string> errors;
        EXPECT_FALSE(s.parse(k.text, "s.sketch", errors));
        bool found = false;
        // rfind with position 0 tests whether the message starts with the expected text. The whole
        // list is searched, so other errors beside the expected one do no harm.
        for (const auto& e : errors) found = found || e.rfind(k.error, 0) == 0;
        EXPECT_TRUE(found) << (errors.empty() ? std::string("no error") : errors.front());
    }
}

// Looks a road up by its node name and returns its first or last point inside the live network, so
// a write through the result is what Validate sees next. An unknown name gives null, and the hooks
// below use the result unchecked, so they must name roads of their own sketch.
RoadPointNew* endOf(RoadBake& b, const char* road, bool last) {
    for (const auto& r : b.roads()->roadList)
        if (r->node()->name() == road) return last ? r->Last() : r->First();
    return nullptr;
}

// Sketches that parse but make a network the game cannot rely on: the bake fails naming the road and the
// line it is sketched at. Some faults no sketch can make any more; those cases damage the built network.
TEST(Sketch, BadNetworksFailTheBakeNamingTheRoadAndItsLine) {
    struct Case {
        const char* name;
        std::string text;  // after the grid and difDistance lines: the first road stands at line 3
        std::string error;
        // Left empty where the sketch alone carries the fault; the loop tests for that before
        // calling it.
        std::function<void(RoadBake&)> damage;
    };
    // Three arms around the origin ending at (-9.5, 0), (9.5, 0) and (0, 9.5). W and E end 19
    // apart, and S ends about 13.4 from each, so each pair is within the reach of 20 and the arms
    // form one crossing.
    const std::string tee = "road W\n-60 0\n-9.5 0\nroad E\n9.5 0\n60 0\nroad S\n0 9.5\n0 60\n";
    // The distances and angles follow from the points. "bent joint" turns from (50, 0) to (50,
    // 10), whose angle is atan(10/50), or 11.3 degrees. In "split network" A with B and C with D
    // are closed loops, so each end is joined and only the route check can object. In the crossing
    // whose arms do not all join, B and C both end about 19.03 from A but 38 from each other.
    const Case cases[] = {
        {"a curve that bulges out of the grid",
         "road A\n500 -50\n790 -50\nroad C\n500 0\n790 0\n790 40\n790 60\n",
         "s.sketch:6: road C leaves the block grid at"},
        {"dead end", "road A\n0 0\n50 0\nroad B\n50 0\n100 0\n",
         "s.sketch:3: road A: its first end joins no other road"},
        {"split network",
         "road A\n0 0\n50 0\nroad B\n50 0\n0 0\nroad C\n300 0\n350 0\nroad D\n350 0\n300 0\n",
         "s.sketch:3: route tables: no route from A"},
        {"joint ends apart", "road A\n0 0\n50 0\nroad B\n55 0\n100 0\n",
         "s.sketch:3: road A: its last end meets road B's first end at a joint 5 apart"},
        {"bent joint", "road A\n0 0\n50 0\nroad B\n50 0\n100 10\n",
         "s.sketch:3: road A: its last end meets road B's first end at a bend of 11.3"},
        {"curve leaving its joint off the road's line",
         "road A\n-110 -50\n-59.5 -50\nroad C\n-90 -50\n-110 -50\n-130 -44.64\n-144.64 -30\n-150 -10\n-150 "
         "10\n",
         "s.sketch:3: road A: its first end meets road C's first end at a bend of 7.6"},
        {"point near the grid's border", "road A\n-790 0\n-700 0\nroad B\n-700 0\n-790 0\n",
         "s.sketch:3: road A: point 0 (-790, 0) lies within 50 of the block grid's border"},
        {"ends of different crossings closer than 20",
         "road A\n-50 0\n0 0\nroad B\n3 2\n50 2\nroad R\n0 19\n0 60\n",
         "s.sketch:3: road A: its last end lies 3.60555 from road B's first end but the two do not join"},
        {"a crossing whose arms do not all join",
         "road A\n-50 0\n0 0\nroad B\n1 19\n1 60\nroad C\n1 -19\n1 -60\n",
         "s.sketch:3: road A: its last end joins road B's first end and road C's first end, which do not "
         "join "
         "each other"},
        {"another reach than the conversion's",
         "param linkRoadDis 10\nroad A\n0 0\n50 0\nroad B\n50 0\n0 0\n",
         "s.sketch:3: linkRoadDis is 10: it must be 20"},
        {"arms facing each other in two phases", tee,
         "s.sketch:3: road W: its last end and road E's first end face each other at the crossing near "
         "(-9.5, 0) "
         "but take different light phases",
         [](RoadBake& b) { endOf(b, "E", false)->nsDirectionFlag = !endOf(b, "W", true)->nsDirectionFlag; }},
        {"crossing arms in one phase", tee,
         "s.sketch:3: road W: its last end and road S's first end cross at the crossing near (-9.5, 0) but "
         "take "
         "the same light phase",
         [](RoadBake& b) { endOf(b, "S", false)->nsDirectionFlag = endOf(b, "W", true)->nsDirectionFlag; }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        eng::Log::setEcho(false);
        RoadBake bake;
        // Loading has to succeed here: a case that did not parse would belong in the table of
        // malformed lines. The process id in the import folder below keeps parallel runs apart.
        ASSERT_TRUE(bake.LoadText(kHead + k.text, "s.sketch")) << bake.errors().front();
        ASSERT_TRUE(bake.Import(testing::TempDir() + "/roads_sketch_test-" + std::to_string(::getpid())));
        bool ok = bake.Run();
        // The hook needs a finished network, so it runs only after a successful Run. Validate is
        // likewise skipped once Run has failed, so a case may be refused at either stage.
        if (ok && k.damage) k.damage(bake);
        ok = ok && bake.Validate();
        EXPECT_FALSE(ok);
        bool found = false;
        for (const auto& e : bake.errors()) found = found || e.rfind(k.error, 0) == 0;
        std::string all;
        for (const auto& e : bake.errors()) all += "\n  " + e;
        EXPECT_TRUE(found) << "errors:" << all;
        eng::Log::clear();
    }
    EXPECT_EQ(RoadBake::Main("/nonexistent/first.sketch", testing::TempDir()), 1);
}

// A coordinate far outside the grid once made the bake sample a straight road without bound; now the whole
// program refuses the file at once.
TEST(Sketch, TheBakeRefusesAFarCoordinateBeforeMakingAnyPoint) {
    eng::Log::setEcho(false);
    const std::string dir = testing::TempDir() + "/roads_far_sketch-" + std::to_string(::getpid());
    std::filesystem::create_directories(dir);
    ASSERT_TRUE(eng::writeTextFile(dir + "/far.sketch", kHead + "road A\n0 0\n0 2147483648\n"));
    RoadBake bake;
    EXPECT_FALSE(bake.Load(dir + "/far.sketch"));
    ASSERT_FALSE(bake.errors().empty());
    EXPECT_EQ(bake.errors().front().rfind(dir + "/far.sketch:5: road A: the point", 0), 0u)
        << bake.errors().front();
    // The same file through the program's entry point must end with exit code 1.
    EXPECT_EQ(RoadBake::Main(dir + "/far.sketch", dir), 1);
}

}  // namespace
}  // namespace city::bake
