// The full city's road network, made from its street layout beside the first city and baked in process by
// the roads recipe.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "authoring/bake/BlockBake.h"
#include "authoring/bake/CityLayout.h"
#include "authoring/bake/CityValidator.h"
#include "authoring/bake/LotPlan.h"
#include "authoring/bake/PlacementCsv.h"
#include "authoring/bake/RoadBake.h"
#include "authoring/bake/RoadSketch.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/math/Math.h"
#include "engine/scene/JsonFile.h"
#include "engine/scene/SceneDesc.h"
#include "engine/scene/SceneIo.h"
#include "game/city/BlockMapDateNew.h"
#include "game/city/RoadInfoNew.h"
#include "game/city/RoadPathInfo.h"
#include "game/city/VirtualMapController.h"
#include "game/city/roadInfoListNew.h"

namespace city::bake {
namespace {

// Gives back only the text, without a success flag, so a failed read shows up in the parse or
// comparison that uses the result.
std::string read(const std::string& p) {
    std::string s;
    eng::readTextFile(p, s);
    return s;
}

// Root of the paths in these tests. The shipped block profile table is reached from it by stepping
// up one level, to /../TXTDATA/BlockData.csv.
const std::string kDir = CITY_CITY_DIR;

// Uses EXPECT because ASSERT cannot be used in a function that returns a value. After a parse
// fault the test is marked failed but carries on with whatever the sketch holds, so callers still
// check sizes before indexing.
RoadSketch parsed(const std::string& file) {
    RoadSketch s;
    std::vector<std::string> errors;
    EXPECT_TRUE(s.parse(read(file), file, errors)) << (errors.empty() ? "" : errors.front());
    return s;
}

// The layout's sketch, generated in process.
bool generate(const std::string& layoutText, std::string& sketch, std::vector<std::string>& errors,
              const std::string& fileName = "city.layout") {
    // Generation needs two inputs: the layout text under test and the first city's sketch, whose
    // roads the layout has to keep. The && means a layout that does not parse is not generated
    // from, and errors then holds the parse faults.
    CityLayout layout;
    const RoadSketch first = parsed(kDir + "/first.sketch");
    return layout.Parse(layoutText, fileName, errors) && layout.Generate(first, sketch, errors);
}

// Guards against editing the layout without remaking the sketch. The sketch is generated in memory
// and compared as exact text with the committed file, so even a difference in spacing fails.
TEST(FullCityLayout, TheCommittedSketchIsWhatTheLayoutMakes) {
    std::string sketch;
    std::vector<std::string> errors;
    ASSERT_TRUE(generate(read(kDir + "/full.layout"), sketch, errors, kDir + "/full.layout"))
        << errors.front();
    EXPECT_EQ(sketch, read(kDir + "/full.sketch"))
        << "full.sketch is out of date: run citylayout assets/city/full.layout assets/city/full.sketch";
}

// The lot rules and block profiles, made from the layout and the first city's current files (they follow
// the first city's lots and profiles, so they are made, not committed).
struct Made {
    // Filled by the constructor and read by the tests that need lots or profiles. The layout stays
    // available next to the texts made from it, so a test can ask it for a block's level.
    CityLayout layout;
    std::string lots, blocks;
    // Collects the faults of the parse and of both generating steps, so a test has one place to
    // check, and must check it before using lots or blocks.
    std::vector<std::string> errors;
    Made() {
        // The parse has to succeed first, since the names of the kept lots and blocks files come
        // out of the layout. If it fails, lots and blocks stay empty and errors says why.
        if (layout.Parse(read(kDir + "/full.layout"), kDir + "/full.layout", errors)) {
            layout.GenerateLots(read(kDir + "/" + layout.keptLotsFile()), lots, errors);
            layout.GenerateBlocks(read(kDir + "/" + layout.keptBlocksFile()), blocks, errors);
        }
    }
};

// Every block has a profile of its district, the first city's blocks keep theirs, and the car-robbery
// tutorial's street lies in level 0.
TEST(FullCityLayout, EveryBlockTakesAProfileOfItsDistrict) {
    // Compares the made profile table with the first city's shipped one block by block, using the
    // layout's level for a block to choose which profiles it may have.
    Made made;
    ASSERT_TRUE(made.errors.empty()) << made.errors.front();
    const CityLayout& layout = made.layout;
    std::vector<std::string> errors;
    // Turns a profile table into t[column][row]. Cells the text does not give stay at -1, which
    // fails the range check below for the made table and counts as no first-city block for the
    // shipped one.
    auto table = [](const std::string& text) {
        std::vector<std::vector<int>> t(16, std::vector<int>(18, -1));
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);) {
            // Data lines start with x and the column number. The heading also starts with x, but a
            // backslash follows it, so it is skipped before stoi could meet it.
            if (line.empty() || line[0] != 'x' || line[1] == '\\') continue;
            std::istringstream l(line);
            std::string c;
            std::getline(l, c, ',');
            const int col = std::stoi(c.substr(1));
            // The values on a line run from row 17 down to row 0. For example, "x3,5,7" puts 5 in
            // t[3][17] and 7 in t[3][16]. A short line ends the loop early and leaves the lower
            // rows at -1.
            for (int r = 17; r >= 0 && std::getline(l, c, ','); --r)
                t[static_cast<size_t>(col)][static_cast<size_t>(r)] = std::stoi(c);
        }
        return t;
    };
    // Both tables have the same form, so one reader serves both and the two can be compared cell
    // by cell.
    const auto full = table(made.blocks);
    const auto first = table(read(kDir + "/../TXTDATA/BlockData.csv"));
    // Indexed by level. Level 0 has no list because its blocks are checked another way: against
    // the first city's own profile where there is one, otherwise just against the range 1 to 11.
    const std::vector<std::vector<int>> allowed = {{}, {11, 9, 1, 2}, {8, 4, 10, 3}, {7, 3, 6}};
    for (int c = 0; c < 16; ++c)
        for (int r = 0; r < 18; ++r) {
            SCOPED_TRACE("block " + std::to_string(c) + ", " + std::to_string(r));
            const int p = full[static_cast<size_t>(c)][static_cast<size_t>(r)];
            EXPECT_GE(p, 1);
            EXPECT_LE(p, 11);
            const int level = layout.LevelOf(c, r);
            ASSERT_GE(level, 0);
            // A value above 0 marks a block the first city already had. Such a block must be in
            // level 0 and keep exactly that profile.
            if (first[static_cast<size_t>(c)][static_cast<size_t>(r)] > 0) {
                EXPECT_EQ(level, 0);
                EXPECT_EQ(p, first[static_cast<size_t>(c)][static_cast<size_t>(r)]);
            } else if (level > 0) {
                const auto& a = allowed[static_cast<size_t>(level)];
                EXPECT_NE(std::find(a.begin(), a.end(), p), a.end()) << p;
            }
        }
    // Spot checks of the district borders. The first two are the tutorial street's blocks: it runs
    // from x -600 to -440 at z -254.3, so with 100-unit blocks counted from (-800, -900) its
    // columns are 2 and 3 and its row is 6.
    const struct {
        int c, r, level;
    } places[] = {{2, 6, 0}, {3, 6, 0}, {7, 9, 0}, {1, 12, 1}, {7, 15, 1}, {12, 10, 2}, {8, 0, 3}, {1, 6, 1}};
    for (const auto& p : places) EXPECT_EQ(layout.LevelOf(p.c, p.r), p.level) << p.c << ", " << p.r;
    // A district that keeps its profiles needs the kept table.
    std::string out;
    // An empty text stands for the absent kept table. The layout itself is sound, as the checks
    // above have used it, so the failure comes from the table.
    EXPECT_FALSE(made.layout.GenerateBlocks("", out, errors));
    EXPECT_NE(errors.back().find("keeps its profile, but"), std::string::npos) << errors.back();
}

// Faults of the districts and lots, each naming what is missing.
TEST(FullCityLayout, DistrictAndLotFaultsNameTheBlockOrLot) {
    const std::string lines =
        "line x -150 -50..150\nline x 150 -50..150\nline z -50 -150..150\nline z 150 -150..150\n"
        "line x -50 -50..150\nline x 50 -50..150\nline z 50 -150..150\n";
    // The real kept files, so a case fails through its layout and not through made-up tables.
    const std::string keptLots = read(kDir + "/lots.txt"),
                      keptBlocks = read(kDir + "/../TXTDATA/BlockData.csv");
    struct Case {
        const char* what;
        std::string layout;
        // Chooses which generator runs after the parse, since a lot fault and a profile fault come
        // from different calls.
        bool lots;  // the lot rules fail, else the block profiles
        std::string message;
        // Comes last with a default, so just the case about the absent table has to spell it out.
        bool withTable = true;  // the shipped profile table is kept
    } cases[] = {
        {"a block in no district", lines + "district 1 0..15 0..16 profiles=1 style=s fill=tree_a:1\n", false,
         "block (0, 17) lies in no district"},
        {"a kept district without the kept table's profile",
         lines + "district 0 0..15 0..17 profiles=keep style=s fill=tree_a:1\n", false,
         "city.layout:8: block (0, 0) keeps its profile", false},
        {"a kept lot the streets no longer frame",
         "line x -150 -50..150\nline x 150 -50..150\nline z -50 -150..150\nline z 150 -150..150\n"
         "line x 50 -50..150\nline z 50 -150..150\n"
         "lots lots.txt drop=BS,BN,BW,BE\ndistrict 0 0..15 0..17 profiles=1 style=s fill=tree_a:1\n",
         true, "city.layout:7: the kept lot lot A"},
        {"a profile out of range", lines + "district 1 0..15 0..17 profiles=12 style=s fill=tree_a:1\n",
         false, "city.layout:8: a district's profiles are 1 to 11"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CityLayout layout;
        std::vector<std::string> errors;
        std::string out;
        // The fault may surface in the parse or in the generator, and either one makes ok false.
        // The message check below tells the intended fault from another.
        const bool ok = layout.Parse(c.layout, "city.layout", errors) &&
                        (c.lots ? layout.GenerateLots(keptLots, out, errors)
                                : layout.GenerateBlocks(c.withTable ? keptBlocks : "", out, errors));
        EXPECT_FALSE(ok);
        bool found = false;
        // Searches the whole list, because one fault can bring further errors with it and the
        // expected one need not come first.
        for (const std::string& e : errors) found = found || e.find(c.message) != std::string::npos;
        EXPECT_TRUE(found) << (errors.empty() ? "no error" : errors.front());
    }
}

// Kept roads must hold the same places in both sketches, so whatever refers to a first-city road
// by its index still finds it after the city has grown.
TEST(FullCityLayout, TheFirstCitysRoadsKeepTheirIndicesNamesAndPoints) {
    const RoadSketch first = parsed(kDir + "/first.sketch");
    const RoadSketch full = parsed(kDir + "/full.sketch");
    // A fatal check, since the loop below indexes full.roads by the first sketch's positions and
    // needs at least that many entries.
    ASSERT_EQ(first.roads.size(), 21u);
    ASSERT_GT(full.roads.size(), first.roads.size());
    for (size_t i = 0; i < first.roads.size(); ++i) {
        const SketchRoad &a = first.roads[i], &b = full.roads[i];
        EXPECT_EQ(b.name, a.name);
        // Kept roads are pinned at their own position, 0 to 20. A road with a negative index is
        // unpinned, which the one-way test below relies on.
        EXPECT_EQ(b.index, static_cast<int>(i));
        EXPECT_EQ(b.oneway, a.oneway);
        // Sizes must agree before points are compared by index, hence ASSERT here where the other
        // checks use EXPECT.
        ASSERT_EQ(b.points.size(), a.points.size()) << a.name;
        for (size_t k = 0; k < a.points.size(); ++k)
            EXPECT_EQ(b.points[k], a.points[k]) << a.name << " " << k;
    }
}

// Each faulty layout names the line at fault.
TEST(FullCityLayout, FaultyLayoutsFailNamingTheirLine) {
    const std::string head = "grid -800 -900 800 900\nkeep first.sketch\n";
    // The first city's own lines, so the kept roads are made again; line 3 onward.
    const std::string firstCity =
        "line x -150 -50..150\nline x 150 -50..150\nline z -50 -150..150\nline z 150 -150..150\n"
        "corner -150 -50 40\ncorner 150 -50 40\ncorner -150 150 40\ncorner 150 150 40\n"
        "line x -50 -50..150\nline x 50 -50..150\nline z 50 -150..150\n";  // lines 3-13
    struct Case {
        const char* what;
        // Appended after thirteen lines, so its first line is 14 and its second 15. In the case of
        // two lines ending together, the street at x 600 is the second, hence the 15 in its
        // message.
        std::string extra;  // from line 14
        // A part of the expected error, not the whole of it. It carries the line number where that
        // is part of what the case checks.
        std::string message;
    } cases[] = {
        {"a street ending in nothing", "line x 250 -250..250\n", "city.layout:14: line x 250 ends at -250"},
        {"two lines ending together without a corner",
         "line x 400 -500..-300\nline x 600 -500..-300\nline z -500 400..600\nline z -300 400..600\n"
         "corner 400 -500 40\ncorner 600 -500 40\ncorner 400 -300 40\n",
         "city.layout:15: the lines end together at (600, -300) without a corner"},
        {"a corner where no lines end", "corner 0 0 40\n",
         "city.layout:14: no two lines end together at (0, 0)"},
        {"a stretch written backwards", "line x 250 50..-250\n", "city.layout:14: a stretch is written a..b"},
        {"a line given twice", "line x -50 -250..-150\n",
         "city.layout:14: line x -50 is already given at line 11"},
        {"crossings too close for a road", "line x 70 -50..150\n", "is shorter than"},
        {"an S-bend between places that are not neighbouring crossings", "sbend x -50 -50..150 8\n",
         "city.layout:14: no road runs between two crossings at -50 and 150"},
        {"a one-way stretch with no road", "oneway z 250 -100..100 +\n", "city.layout:14: no straight road"},
        {"a pin past the last road", "detour x -50 -50..50 3 -30..30 index=400 name=Moved\n",
         "city.layout:14: road Moved is pinned at index 400"},
        {"a pin taken by a kept road", "detour x -50 -50..50 3 -30..30 index=4 name=Moved\n",
         "are both pinned at index 4"},
        {"an unknown statement", "avenue x 0\n", "city.layout:14: unknown or incomplete statement"},
    };
    {
        std::string sketch;
        std::vector<std::string> errors;
        // The shared text must generate cleanly on its own. Otherwise the cases below could fail
        // because of it, and their failure would say nothing about the added lines.
        EXPECT_TRUE(generate(head + firstCity, sketch, errors)) << errors.front();
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string sketch;
        std::vector<std::string> errors;
        EXPECT_FALSE(generate(head + firstCity + c.extra, sketch, errors));
        bool found = false;
        for (const std::string& e : errors) found = found || e.find(c.message) != std::string::npos;
        EXPECT_TRUE(found) << (errors.empty() ? "no error" : errors.front());
    }
    // A layout that drops one of the first city's streets cannot keep its roads.
    std::string sketch;
    std::vector<std::string> errors;
    EXPECT_FALSE(generate(head + firstCity.substr(0, firstCity.rfind("line z 50")), sketch, errors));
    EXPECT_NE(errors.front().find("city.layout:2: road"), std::string::npos) << errors.front();
}

// The full sketch baked once per process, with what the conversion logged.
struct FullCity : ::testing::Test {
    // Shared by the tests of this fixture to avoid repeating the bake. A test that changes the
    // network must put it back, or later tests see the damage.
    static inline std::unique_ptr<RoadBake> bake;
    // The log as it stood right after the bake, so lines logged later by a test do not mix in.
    static inline std::vector<std::string> logged;
    // Carries a failed set-up over to SetUp, whose fatal check then keeps each test body from
    // running on a network that was not fully baked.
    static inline std::string setupError;
    // The process id in the name keeps test processes running at the same time out of each other's
    // folder.
    static inline std::string out;

    static void SetUpTestSuite() {
        eng::Log::setEcho(false);
        // Drops earlier log lines, so that the error count and the saved lines below belong to
        // this bake.
        eng::Log::clear();
        bake = std::make_unique<RoadBake>();
        out = testing::TempDir() + "/full-city-" + std::to_string(::getpid());
        // The steps build on one another and must run in this order. The chain stops at the first
        // that fails, so the first error reported belongs to the step that broke.
        if (!bake->Load(kDir + "/full.sketch") || !bake->Import(out) || !bake->Run() || !bake->Validate())
            setupError = bake->errors().empty() ? "the bake failed" : bake->errors().front();
        else if (eng::Log::errorCount() != 0)
            setupError = "errors while baking";
        logged = eng::Log::lines();
    }
    void SetUp() override { ASSERT_TRUE(setupError.empty()) << setupError; }
    static void TearDownTestSuite() {
        bake.reset();
        // With an error code remove_all reports a failure instead of throwing, so a folder that
        // cannot be removed does not break the teardown.
        std::error_code ec;
        std::filesystem::remove_all(out, ec);
    }
    static std::string name(const RoadInfoNew* r) { return r->node()->name(); }
};

// Checks the links by slot number. Slot 0 leads back into the road itself, slot 1 to the road
// straight on, and slots 2 and 3 to roads at the sides. The number of filled slots must agree with
// the end's crossing flags.
TEST_F(FullCity, EveryRoadEndHoldsTheSlotsTheConversionDefines) {
    roadInfoListNew* roads = bake->roads();
    ASSERT_EQ(roads->roadList.size(), bake->sketch().roads.size());
    int fourWay = 0, threeWay = 0, joints = 0;
    for (const auto& ref : roads->roadList) {
        RoadInfoNew* road = ref.get();
        SCOPED_TRACE(name(road));
        const int n = static_cast<int>(road->roadPointList.size());
        ASSERT_GE(n, 4);  // persons walk and cars spawn on every road
        // Inner points have two slots while the road's ends have four, so the loop leaves out the
        // first and last point.
        for (int i = 1; i < n - 1; ++i) ASSERT_EQ(road->roadPointList[static_cast<size_t>(i)].SlotCount(), 2);
        for (RoadPointNew* e : {road->First(), road->Last()}) {
            ASSERT_EQ(e->SlotCount(), 4);
            // The neighbour inside the road is point 1 for the first end and point n - 2 for the
            // last. In a road of six points, that is points 1 and 4.
            EXPECT_EQ(e->GetLinkPoint(0), e == road->First()
                                              ? &road->roadPointList[1]
                                              : &road->roadPointList[static_cast<size_t>(n - 2)]);
            // Counts slots 1 to 3. Slot 0 is left out because it stays within the road and says
            // nothing about the crossing.
            int filled = 0;
            for (int s = 1; s <= 3; ++s) {
                RoadPointNew* q = e->GetLinkPoint(s);
                if (!q) continue;
                ++filled;
                EXPECT_TRUE(q->IsRoadEnd());
                EXPECT_NE(q->roadInfo.get(), road);
                EXPECT_FLOAT_EQ(e->roadDistance[static_cast<size_t>(s)],
                                eng::distance(q->position, e->position));
                const eng::vec3 d = q->position - e->position;
                // The way straight on lies across the crossing, so the gap along the road's axis
                // is large. The absolute value is needed because forward has one sense along the
                // road, and the link lies ahead of one end and behind the other.
                if (s == 1 && e->crossFlag) {
                    EXPECT_GT(std::fabs(eng::dot(d, e->forward)), 15.f);
                }
                if (s >= 2) {
                    // A side road's end must lie clearly off this road's axis. The absolute value
                    // lets it be on either side.
                    EXPECT_GT(std::fabs(eng::dot(d, e->right)), 5.f);
                }
            }
            ASSERT_GE(filled, 1);
            // Without a crossing the end is a joint, where two roads meet end to end. Both ends
            // lie on the same spot, so the distance is nearly 0 and a single slot is filled.
            if (!e->crossFlag) {
                ++joints;
                EXPECT_EQ(filled, 1);
                EXPECT_NEAR(e->roadDistance[1], 0.f, 1e-3f);
            } else if (e->threeCrossFlag) {
                ++threeWay;
                EXPECT_EQ(filled, 2);
            } else {
                ++fourWay;
                EXPECT_EQ(filled, 3);
            }
        }
    }
    // A crossing is counted once from each road end that meets there, four or three times, and a
    // joint twice. A remainder means that some end takes a different view of the place than its
    // partners.
    EXPECT_EQ(fourWay % 4, 0);
    EXPECT_EQ(threeWay % 3, 0);
    EXPECT_EQ(joints % 2, 0);
    // Two four-way crossings give 2 x 4 = 8 ends, so a greater count proves that the new streets
    // brought more.
    EXPECT_GT(fourWay, 8);  // the first city's two, and those the streets around it add
    // Nothing the conversion warned about (an end left out, a road it could not match).
    for (const std::string& l : logged) EXPECT_EQ(l.rfind("newRoadEdit:", 0), std::string::npos) << l;
}

TEST_F(FullCity, RouteTablesJoinEveryPairOfVerticesSymmetrically) {
    RoadPathInfo* paths = bake->paths();
    roadInfoListNew* roads = bake->roads();
    const int n = static_cast<int>(paths->VP.size());
    // Two vertices for each road, one for each of its ends.
    ASSERT_EQ(n, 2 * static_cast<int>(roads->roadList.size()));
    for (int v = 0; v < n; ++v)
        for (int w = 0; w < n; ++w) {
            const float d = paths->Distance(v, w);
            // A finite distance for each pair means the network is in one piece, with no road cut
            // off from the rest.
            ASSERT_TRUE(std::isfinite(d)) << v << " -> " << w;
            ASSERT_NEAR(d, paths->Distance(w, v), 1e-3f);
            // Follows the next-vertex table from v until it reaches w. A route without repeats
            // takes fewer than n steps, so the bound ends a walk caught in a loop, and a negative
            // entry ends it too. For v equal to w no step is taken.
            int cur = v, steps = 0;
            for (; cur != w && cur >= 0 && steps < n; ++steps)
                cur = paths->DP[static_cast<size_t>(cur)].Pot[static_cast<size_t>(w)];
            ASSERT_EQ(cur, w) << v << " -> " << w;
        }
}

// Every road point lies in a block that lists its road, and across every road and its sidewalks the locator
// finds a segment: the S-bends and the moved street stay within reach of their blocks' roads.
TEST_F(FullCity, TheLocatorFindsARoadAcrossEveryRoadAndItsSidewalks) {
    BlockMapDateNew* grid = bake->world()->findBelow<BlockMapDateNew>(true);
    auto* locator = bake->systems()->findBelow<VirtualMapController>(true);
    ASSERT_TRUE(grid && locator);
    for (const auto& ref : bake->roads()->roadList) {
        const auto& pts = ref->roadPointList;
        for (size_t k = 0; k < pts.size(); ++k) {
            const RoadPointNew& p = pts[k];
            BlockDateNew* b = grid->GetBlockDate(p.position);
            ASSERT_TRUE(b) << name(ref.get());
            // Being inside a block is not enough: the block must also name the road in its own
            // list.
            bool listed = false;
            for (const auto& r : b->roadList) listed = listed || r.get() == ref.get();
            EXPECT_TRUE(listed) << name(ref.get()) << " point " << k;
            // The last point has had its block check, but there is no next point to form a segment
            // with.
            if (k + 1 == pts.size()) continue;
            // Between this point and the next, across the lanes and both sidewalks.
            const eng::vec3 mid = 0.5f * (p.position + pts[k + 1].position);
            // Takes nine samples, from -10 to 10. The step of 2.5 is exact in floating point, so
            // the last sample at 10 is not lost to rounding.
            for (float side = -10.f; side <= 10.f; side += 2.5f) {
                const eng::vec3 q = mid + side * p.right;
                // The answer is left in the locator's own fields, so crossFlag has to be read
                // before the next call. Here a set flag means that no segment was found.
                locator->GetPlayerLocation(q);
                ASSERT_FALSE(locator->crossFlag)
                    << name(ref.get()) << " point " << k << ": nothing found at " << q.x << ", " << q.z;
            }
        }
    }
}

TEST_F(FullCity, TheOneWayPairRunsOppositeWaysAndTheSBendsAreCurves) {
    int oneWay = 0, bends = 0;
    for (const auto& ref : bake->roads()->roadList) {
        const SketchRoad* src = bake->sketch().find(name(ref.get()));
        ASSERT_TRUE(src);
        EXPECT_EQ(ref->arrowRoad, src->oneway);
        // The negative index leaves out pinned roads, among them those kept from the first city,
        // so the count below covers just the new one-way roads.
        if (src->oneway && src->index < 0) {
            ++oneWay;
            // The south belt's two streets: painted toward +x on the nearer one, -x on the farther.
            const float dx = src->points.back().x - src->points.front().x;
            // Compares two truths, so it holds both ways: a road starting north of z -200 must run
            // toward +x, and one starting south of it must not.
            EXPECT_EQ(dx > 0, src->points.front().z > -200.f) << src->name;
        }
        // Eight sketch points are what marks an S-bend here. Another road written with eight
        // points would be taken for one and fail the checks below.
        if (src->points.size() == 8) {
            ++bends;
            EXPECT_FALSE(ref->straitRoadFlag);
            float off = 0;
            // Folding x by its absolute value lets one formula serve the bends at x 250 and x
            // -250. A point at x -257 gives 257 - 250 = 7.
            for (const RoadPointNew& p : ref->roadPointList)
                off = std::max(off, std::fabs(std::fabs(p.position.x) - 250.f));
            EXPECT_GT(off, 6.f) << src->name;  // it bends, and by no more than its amplitude
            EXPECT_LT(off, 8.5f) << src->name;
        }
    }
    EXPECT_EQ(oneWay, 6);
    EXPECT_EQ(bends, 2);
}

// The route tables of a city this size are written to the template's binary side file, and read back equal.
TEST_F(FullCity, TheRouteTablesGoToTheSideFileAndReadBackEqual) {
    // The files have to be written before they can be measured. They go to the bake's own folder,
    // which the teardown removes.
    ASSERT_TRUE(bake->Write(out)) << bake->errors().front();
    const std::string json = out + "/templates/BigPhoneItem/PathInfo.json";
    std::error_code ec;
    // On failure the size returned is meaningless, so the error code is checked before the number
    // is used.
    const auto size = std::filesystem::file_size(eng::blobFileOf(json), ec);
    ASSERT_FALSE(ec) << "no side file";
    const size_t n = bake->paths()->VP.size();
    EXPECT_EQ(size, n * n * 8);  // a distance and a next vertex, four bytes each, for every pair
    // The text file must stay small beside the tables, which shows that they were not written into
    // it as well.
    EXPECT_LT(std::filesystem::file_size(json), size / 4);
    std::string err;
    auto desc = eng::parseSceneFile(json, err);
    ASSERT_TRUE(desc) << err;
    // A separate engine holds what is read back, so the search below cannot find the baked object
    // in place of the loaded one.
    eng::Engine engine;
    eng::buildDesc(engine.world(), *desc, eng::BuildOptions{});
    RoadPathInfo* back = nullptr;
    for (eng::Node* r : engine.world().roots())
        if (!back) back = r->findBelow<RoadPathInfo>(true);
    ASSERT_TRUE(back);
    // Fatal, because the loop indexes the loaded rows by the baked count.
    ASSERT_EQ(back->DP.size(), n);
    for (size_t v = 0; v < n; ++v) {
        // Exact equality, for the distances too: they are stored as four-byte values, so no
        // rounding through text is allowed for.
        ASSERT_EQ(back->DP[v].Pot, bake->paths()->DP[v].Pot) << v;
        ASSERT_EQ(back->DP[v].Dis, bake->paths()->DP[v].Dis) << v;
    }
}

// The full city's lots fill on its roads: every lot placed, every footprint clear of the roads, and each
// block within the budget of what streams around the player.
TEST_F(FullCity, EveryLotFillsBesideTheRoadsWithinTheBlockBudget) {
    // Made afresh from the layout, then planned against the baked roads, so a change to the
    // streets, the lots or the road bake can show up here.
    Made made;
    ASSERT_TRUE(made.errors.empty()) << made.errors.front();
    LotPlan plan;
    std::vector<std::string> errors;
    ASSERT_TRUE(plan.Parse(made.lots, "full lots", errors)) << errors.front();
    EXPECT_EQ(plan.lots.size(), 143u);
    // The kept rows are the fixed placements read from the two files. The other list receives what
    // the plan generates.
    std::vector<PlacementRow> kept, rows;
    for (const char* f : {"/placements/collect.csv", "/placements/motors.csv"})
        ASSERT_TRUE(PlacementCsv::Parse(read(kDir + f), kDir + f, kept, errors)) << errors.front();
    // The kept placements reduced to their ground positions, handed to the plan as spots to avoid.
    std::vector<eng::vec2> keepOut;
    for (const PlacementRow& r : kept) keepOut.push_back({r.pos.x, r.pos.z});
    ASSERT_TRUE(plan.Generate(BlockBake::RoadLines(*bake->roads()), keepOut, rows, errors)) << errors.front();
    int buildings[16][18] = {}, items[16][18] = {};
    for (const PlacementRow& r : rows) {
        // The grid starts at (-800, -900) with blocks of 100, so x -254 falls in column 5. The
        // floor matters outside the grid: x -850 gives -1, which the check below catches, where a
        // plain cast would give 0.
        const int c = static_cast<int>(std::floor((r.pos.x + 800.f) / 100.f));
        const int z = static_cast<int>(std::floor((r.pos.z + 900.f) / 100.f));
        // Must come before the counting, since c and z index the arrays.
        ASSERT_TRUE(c >= 0 && c < 16 && z >= 0 && z < 18) << r.name << " at " << r.pos.x << ", " << r.pos.z;
        EXPECT_TRUE(plan.ClearOfBorders({r.pos.x, r.pos.z}))
            << r.name << " at " << r.pos.x << ", " << r.pos.z;
        if (r.root == "Buildings") ++buildings[c][z];
        if (r.root == "Items") ++items[c][z];
    }
    int filled = 0;
    for (int c = 0; c < 16; ++c)
        for (int z = 0; z < 18; ++z) {
            EXPECT_LE(buildings[c][z], 40) << c << ", " << z;
            EXPECT_LE(items[c][z], 60) << c << ", " << z;
            filled += buildings[c][z] > 0;
        }
    // The grid has 16 x 18 = 288 blocks, and more than 200 of them must hold at least one
    // building.
    EXPECT_GT(filled, 200);  // all but the blocks the highway and its outer band take
}

// Road 203, the car-robbery tutorial's street: its points and forward axes, and both ends joined.
TEST_F(FullCity, Road203IsTheTutorialStreetFromPoint3To2HeadingMinusX) {
    // The tutorial refers to this street by its number and by its points 2 and 3, so its place in
    // the list, the order of its points and its direction are all fixed.
    RoadInfoNew* r = bake->roads()->RoadAt(203);
    ASSERT_TRUE(r);
    EXPECT_EQ(name(r), "RobCarStreet");
    // The points run toward +x while forward is -x, so a car driving forward goes from a higher
    // point number to a lower one.
    const float xs[] = {-600.f, -590.f, -580.f, -460.f, -450.f, -440.f};
    ASSERT_EQ(r->roadPointList.size(), std::size(xs));
    for (size_t k = 0; k < std::size(xs); ++k) {
        const RoadPointNew& p = r->roadPointList[k];
        EXPECT_NEAR(eng::distance(p.position, eng::vec3(xs[k], 0.f, -254.3f)), 0.f, 1e-3f) << k;
        EXPECT_NEAR(eng::distance(p.forward, eng::vec3(-1.f, 0.f, 0.f)), 0.f, 1e-5f) << k;
    }
    // Point 2 at -580 less point 3 at -460 gives -120, so the long middle stretch runs toward -x
    // and is over 100 long.
    EXPECT_LT(r->roadPointList[2].position.x - r->roadPointList[3].position.x, -100.f);
    for (RoadPointNew* e : {r->First(), r->Last()}) {
        RoadPointNew* q = e->GetLinkPoint(1);
        ASSERT_TRUE(q);
        EXPECT_FALSE(e->crossFlag);
        EXPECT_NEAR(eng::distance(q->position, e->position), 0.f, 1e-3f);  // the easing curves join it
        EXPECT_FALSE(q->roadInfo->straitRoadFlag);
    }
}

// The validator's pin and tutorial-street checks refuse a damaged network, naming the road and its line.
TEST_F(FullCity, TheValidatorRefusesAMovedTutorialStreetAndAnUnmetPin) {
    roadInfoListNew* roads = bake->roads();
    RoadInfoNew* r = roads->RoadAt(203);
    ASSERT_TRUE(r);
    // Where the sketch defines the road, in the form that opens the validator's messages. It is
    // joined directly to the expected text below.
    const std::string line = bake->sketch().at("RobCarStreet");
    ASSERT_NE(line.find("full.sketch:"), std::string::npos);
    // Runs the validator on the network as it stands now, with a fresh error list, so errors do
    // not carry over from one case to the next.
    auto check = [&] {
        std::vector<std::string> errors;
        const CityCheckInput in{bake->sketch(), bake->host().world(), roads,
                                bake->world()->findBelow<BlockMapDateNew>(true), bake->paths()};
        CityValidator::Run(in, errors, "roads");
        return errors;
    };
    // The network must pass before it is damaged, or an error found later could have been there
    // from the start.
    ASSERT_TRUE(check().empty()) << check().front();
    struct Case {
        const char* what;
        // A pair that must cancel out exactly, because the network is shared with the other tests
        // of the fixture.
        std::function<void()> damage, undo;
        std::string message;
    };
    // A reference into the road's point list. It stays valid because the cases change points in
    // place and do not resize the list.
    RoadPointNew& p2 = r->roadPointList[2];
    const eng::vec3 at2 = p2.position;
    // A copy taken before the damage. The case that clears the slot needs it to put the link back.
    const LinkPoint joined = r->First()->linkPoint[1];
    const Case cases[] = {
        {"a point off the street", [&] { p2.position.z = -250.f; }, [&] { p2.position = at2; },
         line + "road RobCarStreet (road 203, the car-robbery tutorial's street): point 2 lies at (-580, 0, "
                "-250)"},
        {"the street facing +x",
         [&] {
             // Turning the axes twice restores them exactly, so the undo is the same loop.
             for (auto& p : r->roadPointList) p.forward = -p.forward;
         },
         [&] {
             for (auto& p : r->roadPointList) p.forward = -p.forward;
         },
         "point 0 faces (1, 0): the street faces -x"},
        {"an end without its link", [&] { r->First()->linkPoint[1] = LinkPoint(); },
         [&] { r->First()->linkPoint[1] = joined; }, "its first end has no road linked in slot 1"},
        {"the pinned road moved in the list", [&] { std::swap(roads->roadList[203], roads->roadList[204]); },
         [&] { std::swap(roads->roadList[203], roads->roadList[204]); },
         line + "road RobCarStreet is pinned at index 203 but the baked road list holds road"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.damage();
        const std::vector<std::string> errors = check();
        // Undone before the result is examined, so the next case starts from the intact network
        // even when this one fails its expectation.
        c.undo();
        bool found = false;
        for (const std::string& e : errors) found = found || e.find(c.message) != std::string::npos;
        EXPECT_TRUE(found) << (errors.empty() ? "no error" : errors.front());
    }
    // Shows that the undo steps left nothing behind, which the other tests on this shared bake
    // depend on when they run afterwards.
    EXPECT_TRUE(check().empty());
}

}  // namespace
}  // namespace city::bake
