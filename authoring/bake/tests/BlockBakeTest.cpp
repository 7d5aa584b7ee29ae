// The blocks recipe: the lot rules' and placements' refusals with their file and line, the content faults
// that fail the bake, the generator's determinism and its clearances on the shipped lots, and the baked first
// city's invariants.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "authoring/bake/BlockBake.h"
#include "authoring/bake/LotPlan.h"
#include "authoring/bake/MapRaster.h"
#include "authoring/bake/PlacementCsv.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/scene/JsonFile.h"
#include "engine/scene/Resources.h"
#include "engine/scene/SceneDesc.h"
#include "engine/scene/SceneIo.h"
#include "game/city/BlockMapDateNew.h"
#include "game/city/BuildingPoolList.h"
#include "game/city/CityGround.h"
#include "game/city/CityKinds.h"
#include "game/city/roadInfoListNew.h"

namespace city::bake {
namespace {

namespace fs = std::filesystem;

// Gives a fresh, empty directory for one test. The process id in the path keeps test processes
// running at the same time apart. Inside one process only the name does, so two live sandboxes
// must not share a name, or the second wipes the first.
std::string scratch(const std::string& name) {
    const fs::path p = fs::temp_directory_path() / ("block-bake-" + std::to_string(::getpid())) / name;
    fs::remove_all(p);
    fs::create_directories(p);
    return p.string();
}
std::string read(const std::string& p) {
    std::string s;
    eng::readTextFile(p, s);
    return s;
}

// A copy of the sources and of the roads recipe's output, to damage and bake again.
struct Sandbox {
    // Both are absolute roots under one scratch directory: assets is the copy a test may damage,
    // and out starts with only what the blocks recipe reads from the roads recipe.
    std::string assets, out;
    explicit Sandbox(const std::string& name) {
        const std::string root = scratch(name);
        assets = root + "/assets";
        out = root + "/baked";
        fs::copy(CITY_ASSETS, assets, fs::copy_options::recursive);
        // copy_file makes no parent directories, so authoring has to exist first. This call also
        // creates out itself, which the copy of the templates below needs.
        fs::create_directories(out + "/authoring");
        fs::copy_file(std::string(CITY_BAKED) + "/authoring/Trivanes.authoring.json",
                      out + "/authoring/Trivanes.authoring.json");
        fs::copy(std::string(CITY_BAKED) + "/templates", out + "/templates", fs::copy_options::recursive);
    }
    // The text lands after the shipped content, so the line number in an expected message is the
    // shipped file's length plus the place in the text. Text must end its own lines with a
    // newline, and adding lines to a shipped source shifts those numbers.
    void append(const std::string& file, const std::string& text) const {
        std::ofstream(assets + "/" + file, std::ios::app) << text;
    }
    // Runs the whole recipe in this process and returns its exit code: 0 when it baked, 1 when it
    // refused. What it wrote to stderr replaces the contents of err, so one string can serve
    // several bakes.
    int bake(std::string& err) const {
        testing::internal::CaptureStderr();
        // The capture has to be open before Main and closed after it, because gtest allows one
        // stderr capture at a time.
        const int rc = BlockBake::Main(assets, out);
        err = testing::internal::GetCapturedStderr();
        return rc;
    }
};

TEST(LotRules, BadLinesNameTheFileAndLine) {
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"lot A fill=house_a:1\n 0 0\n 10 0\n", "lots.txt:1: lot A needs at least three corners"},
        {"lot A seed=-3\n", "lots.txt:1: seed=-3 is not a whole number"},
        {"\nlot A fill=castle:1\n", "lots.txt:2: unknown kind \"castle\""},
        {"lot A fill=house_a:x\n", "lots.txt:1: fill entry \"house_a:x\""},
        {"lot A fill=house_a:1@up\n", "lots.txt:1: unknown zone \"up\""},
        {"lamps kind=lamp every=abc\n", "lots.txt:1: every=abc is not a number"},
        {"lamps kind=pole\n", "lots.txt:1: unknown kind \"pole\""},
        {"crossings right=hydrant\n", "lots.txt:1: missing left=KIND"},
        {"5 5\n", "lots.txt:1: a corner outside any lot"},
        {"paint 1 2\n", "lots.txt:1: unknown statement \"paint\""},
        {"fence Z kind=fence_seg\n", "lots.txt:1: fence names no lot \"Z\""},
        {"outside 10 0 -10 5\n", "lots.txt:1: expected: outside X0 Z0 X1 Z1"},
        {"spots Q out=2 along=1\n", "lots.txt:1: spots name no lot \"Q\""},
    };
    for (const Case& c : cases) {
        // A new plan and error list for each case, so lots or errors from an earlier text can't
        // satisfy a later one.
        LotPlan plan;
        std::vector<std::string> errors;
        EXPECT_FALSE(plan.Parse(c.text, "lots.txt", errors)) << c.text;
        ASSERT_FALSE(errors.empty()) << c.text;
        // Only the first error is compared, so a case may raise more of them as long as the named
        // one comes first.
        EXPECT_NE(errors.front().find(c.message), std::string::npos) << errors.front();
    }
}

TEST(Placements, BadRowsNameTheFileAndLineAndGoodOnesRoundTrip) {
    struct Case {
        const char* row;
        const char* message;
    };
    // Cells count from 1 over root,name,parent,x,y,z,rx,ry,rz, so "two" in z is cell 6 and "nan"
    // in x is cell 4. The nan row matters because common number parsers accept that word, and a
    // position must not become one.
    const Case cases[] = {
        {"Items,lamp,,1,0,2,0,0", "p.csv:2: expected 9 cells"},
        {"Roofs,lamp,,1,0,2,0,0,0", "p.csv:2: unknown root \"Roofs\""},
        {"Items,lamp,,1,0,two,0,0,0", "p.csv:2: cell 6 \"two\" is not a number"},
        {"Items,lamp,House,1,0,2,0,0,0", "p.csv:2: placements are flat"},
        {"Items,,,1,0,2,0,0,0", "p.csv:2: the kind name is empty"},
        {"Items,lamp,,nan,0,2,0,0,0", "p.csv:2: cell 4 \"nan\" is not a number"},
    };
    for (const Case& c : cases) {
        std::vector<PlacementRow> rows;
        std::vector<std::string> errors;
        EXPECT_FALSE(PlacementCsv::Parse(std::string("# comment\n") + c.row + "\n", "p.csv", rows, errors));
        ASSERT_EQ(errors.size(), 1u) << c.row;
        EXPECT_NE(errors[0].find(c.message), std::string::npos) << errors[0];
    }
    std::vector<PlacementRow> rows;
    std::vector<std::string> errors;
    // The round trip is compared byte for byte: Write has to put back the header and keep numbers
    // short, so -159.5 stays -159.5 and 0 gets no decimals.
    const std::string text = "root,name,parent,x,y,z,rx,ry,rz\nMotors,Motor,,-159.5,0,50,0,270,0\n";
    ASSERT_TRUE(PlacementCsv::Parse(text, "m.csv", rows, errors));
    EXPECT_EQ(PlacementCsv::Write(rows), text);
}

// Content the bake must refuse, each naming the object, row or lot.
struct Fault {
    // Becomes both the gtest case name and the scratch directory, so it must be unique and hold
    // only letters, digits or underscores.
    const char* name;
    // Relative to the sandbox's assets directory.
    const char* file;
    const char* append;
    // Looked for as a part of the captured stderr, so it need not be the whole line.
    const char* message;
};
// gtest finds this by argument-dependent lookup, so it has to stay in Fault's namespace. Without
// it gtest prints the struct's raw bytes, which are pointers that change from run to run.
void PrintTo(const Fault& f, std::ostream* os) {
    *os << f.name;
}
// An empty fixture that only carries the parameter; each case builds its own Sandbox, so damage
// never leaks into the next one.
class BakeFaults : public ::testing::TestWithParam<Fault> {};

TEST_P(BakeFaults, FailTheBakeNamingWhatIsWrong) {
    const Fault& f = GetParam();
    Sandbox box(f.name);
    box.append(f.file, f.append);
    std::string err;
    EXPECT_EQ(box.bake(err), 1);
    EXPECT_NE(err.find(f.message), std::string::npos) << err;
    // The sandbox starts without a scenes directory, so a file found here can only come from the
    // refused bake.
    EXPECT_FALSE(fs::exists(box.out + "/scenes/Trivanes.json")) << "nothing is written";
}

INSTANTIATE_TEST_SUITE_P(
    Content, BakeFaults,
    ::testing::Values(Fault{"misnamed", "city/placements/collect.csv",
                            "Collect/HandGun,Foo,,-150.5,0.5,-75.5,0,0,0\n",
                            "collect.csv:63: a collectable named \"Foo\" under Collect/HandGun"},
                      Fault{"twentyfirst", "city/placements/collect.csv",
                            "Collect/Car,Car,,-150.5,0.5,-75.5,0,0,0\n",
                            "collect.csv:63: a 21st piece of Car"},
                      Fault{"nopool", "city/placements/collect.csv",
                            "Buildings,castle,,-150.5,0,-75.5,0,0,0\n", "\"castle\" is no building kind"},
                      Fault{"offgrid", "city/placements/motors.csv", "Motors,Motor,,-900,0,50,0,0,0\n",
                            "motors.csv:9: Motors Motor stands off the block grid"},
                      Fault{"border", "city/placements/collect.csv", "Items,bench,,-100,0,-75.5,0,0,0\n",
                            "Placements/Items/bench lies on a block border"},
                      Fault{"unfillable", "city/lots.txt",
                            "lot Z style=belt seed=1 fill=office_b:40\n -194 -94\n 194 -94\n 194 -61\n",
                            "lot Z holds only"},
                      // A fenced lot whose corner reaches round the ring's south-east curve into its lanes.
                      Fault{"fenceinroad", "city/lots.txt",
                            "lot Z style=belt seed=1 fill=tree_b:1\n 112 -36\n 141 -36\n 141 -7\n 112 -7\n"
                            "fence Z kind=fence_seg\n",
                            "lots.txt:95: a fence piece of lot Z at 126.5, -36 reaches into road CSE"},
                      Fault{"badrow", "city/placements/motors.csv", "Motors,Motor,,1,0\n",
                            "motors.csv:9: expected 9 cells"}),
    [](const ::testing::TestParamInfo<Fault>& i) { return std::string(i.param.name); });

// The generator over the shipped lots and the baked roads, twice, and its clearances checked independently.
TEST(Generator, TheShippedLotsGiveTheSameRowsTwiceAndKeepTheirClearances) {
    eng::Log::setEcho(false);
    Sandbox box("generator");
    eng::res().setRoots({box.out, box.assets});
    BlockBake a, b;
    // The order is fixed by the && chain: the sources, then the city with its roads, then the
    // generator that needs both. A failed step stops the ones after it.
    ASSERT_TRUE(a.LoadSources(box.assets) && a.LoadCity(box.out + "/authoring/Trivanes.authoring.json") &&
                a.Generate());
    ASSERT_TRUE(b.LoadSources(box.assets) && b.LoadCity(box.out + "/authoring/Trivanes.authoring.json") &&
                b.Generate());
    // Compared as CSV text, so the order of the rows has to repeat as well as their values.
    EXPECT_EQ(PlacementCsv::Write(a.generated()), PlacementCsv::Write(b.generated()));

    const std::vector<RoadLine> roads = BlockBake::RoadLines(*a.grid()->node()->find<roadInfoListNew>());
    // Everything a generated footprint must stay 3 units away from: the placed rows that are
    // neither buildings nor items, and the points the lot rules name as avoided.
    std::vector<eng::vec2> points;
    for (const PlacementRow& r : a.rows())
        if (r.root != "Buildings" && r.root != "Items") points.push_back({r.pos.x, r.pos.z});
    for (const LotAvoid& v : a.lots().avoid) points.push_back(v.p);
    int buildings = 0;
    for (const PlacementRow& r : a.generated()) {
        const eng::vec2 c(r.pos.x, r.pos.z);
        // Checked before the lot is looked up, so it holds for street items and fences as well.
        EXPECT_TRUE(a.lots().ClearOfBorders(c)) << r.name << " at " << c.x << ", " << c.y;
        // Buildings and lot items keep the lot rules; street items and fences stand on the sidewalks.
        const Lot* lot = nullptr;
        // A generated row carries the source line of the statement that made it. A match with a
        // lot's line means that lot filled it; rows from other statements match no lot and skip
        // the checks below.
        for (const Lot& l : a.lots().lots)
            if (l.line == r.line) lot = &l;
        if (!lot) continue;
        const CityKinds::Kind* k = CityKinds::Find(r.name);
        ASSERT_NE(k, nullptr) << r.name;
        if (r.root == "Buildings") ++buildings;
        // Tells whether a quarter turn swaps width and depth. A yaw of 90 gives 135 and 270 gives
        // 315 - 180 = 135, both turned; 0 gives 45 and 180 gives 225 - 180 = 45, both not.
        const bool turned = std::fmod(r.rot.y + 45.f, 180.f) > 90.f;
        // Half the footprint along world x and z; the y of this vec2 is world z.
        const eng::vec2 h =
            turned ? eng::vec2(k->size.z, k->size.x) * 0.5f : eng::vec2(k->size.x, k->size.z) * 0.5f;
        // Distance from a point to the footprint's rectangle, zero inside it. With half sizes 5
        // and 4, a point 8 and 8 away from the centre is 3 and 4 outside, so 5 away.
        auto dist = [&](eng::vec2 p) { return glm::length(glm::max(glm::abs(p - c) - h, eng::vec2(0.f))); };
        // Walks each road segment in about 500 steps instead of using the generator's own
        // geometry, so an error there can't hide itself. The small tolerance absorbs float
        // rounding, and ASSERT stops at the first bad sample rather than reporting hundreds.
        for (const RoadLine& road : roads)
            for (size_t s = 0; s + 1 < road.pts.size(); ++s)
                for (float t = 0.f; t <= 1.f; t += 0.002f)
                    ASSERT_GE(dist(glm::mix(road.pts[s], road.pts[s + 1], t)), 11.f - 1e-3f)
                        << r.name << " at " << c.x << ", " << c.y << " and road " << road.name;
        for (eng::vec2 p : points) ASSERT_GE(dist(p), 3.f - 1e-3f) << r.name << " at " << c.x << ", " << c.y;
        // The lot's bounding box; the huge starting values make the first corner replace both. On
        // a slanted lot this is looser than the outline itself.
        eng::vec2 lo(1e9f), hi(-1e9f);
        for (eng::vec2 p : lot->poly) {
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
        EXPECT_TRUE(c.x - h.x >= lo.x && c.x + h.x <= hi.x && c.y - h.y >= lo.y && c.y + h.y <= hi.y)
            << r.name << " leaves lot " << lot->name;
    }
    // Keeps the test from passing because no row matched a lot and the loop checked nothing.
    EXPECT_GT(buildings, 40);
}

TEST(BakedBlocks, TwoBakesWriteTheSameFiles) {
    Sandbox one("twice_a"), two("twice_b");
    std::string err;
    ASSERT_EQ(one.bake(err), 0) << err;
    ASSERT_EQ(two.bake(err), 0) << err;
    // One file of each sort the recipe writes: the scene, the generated placements and a material.
    for (const char* f :
         {"/scenes/Trivanes.json", "/placements/generated.csv", "/Mat/AppearBuildingMat/brick01.mat.json"})
        EXPECT_EQ(read(one.out + f), read(two.out + f)) << f;
    EXPECT_FALSE(eng::Log::contains("lies on a block border")) << "the shipped content leaves nothing out";
}

// The first city as the game loads it.
TEST(BakedBlocks, TheFirstCityKeepsItsInvariants) {
    eng::Log::setEcho(false);
    eng::res().setRoots({CITY_BAKED, CITY_ASSETS});
    eng::Engine engine;
    std::string err;
    auto desc = eng::parseSceneFile(std::string(CITY_BAKED) + "/scenes/Trivanes.json", err);
    ASSERT_TRUE(desc) << err;
    eng::buildDesc(engine.world(), *desc, eng::BuildOptions{});
    BlockMapDateNew* grid = nullptr;
    // The first match among the roots wins, and the later roots are no longer searched.
    for (eng::Node* r : engine.world().roots())
        if (!grid) grid = r->findBelow<BlockMapDateNew>(true);
    ASSERT_NE(grid, nullptr);
    // The lot rules are parsed again from the sources, so the baked walls are held against the
    // outlines they came from.
    LotPlan plan;
    std::vector<std::string> errors;
    ASSERT_TRUE(plan.Parse(read(std::string(CITY_ASSETS) + "/city/lots.txt"), "lots.txt", errors));
    // Points into plan.lots, so the plan must stay alive and unchanged while these are used.
    std::vector<const Lot*> fenced;
    for (const FenceRule& f : plan.fences)
        for (const Lot& l : plan.lots)
            if (l.name == f.lot) fenced.push_back(&l);
    ASSERT_EQ(fenced.size(), 2u);
    roadInfoListNew* network = nullptr;
    for (eng::Node* r : engine.world().roots())
        if (!network) network = r->findBelow<roadInfoListNew>(true);
    ASSERT_NE(network, nullptr);
    const std::vector<RoadLine> roads = BlockBake::RoadLines(*network);
    // One counter for each collectable type and piece index.
    int pieces[3][20] = {};
    int motors = 0, walls = 0, placed = 0;
    for (int y = 0; y < grid->Rows(); ++y)
        for (int x = 0; x < grid->Columns(); ++x) {
            BlockDateNew& b = *grid->BlockAt(x, y);
            for (const CollectingInfo& c : b.collectingInfoList) {
                // Must come before the count below, because a bad index would write outside the
                // array.
                ASSERT_TRUE(c.index >= 0 && c.index < 20);
                ++pieces[static_cast<int>(c.type)][c.index];
            }
            for (const auto* list : {&b.buildingList, &b.itemList})
                for (const BuildingInfo& i : *list) {
                    EXPECT_GE(i.index, 0);
                    ++placed;
                }
            for (eng::vec3 p : b.motorPos) {
                // Compares addresses: the block that lists a motor has to be the same one the grid
                // finds from the motor's position.
                EXPECT_EQ(grid->GetBlockDate(p), &b);
                ++motors;
            }
            for (const PlayerWallInfo& w : b.playerWall) {
                ++walls;
                // On an edge of a fenced lot, and never nearer a road's centre line than the sidewalk's edge.
                const eng::vec2 p(w.position.x, w.position.z);
                bool onEdge = false;
                for (const Lot* lot : fenced)
                    for (size_t i = 0; i < lot->poly.size(); ++i) {
                        // The modulo closes the outline, joining the last corner to the first.
                        const eng::vec2 a = lot->poly[i], d = lot->poly[(i + 1) % lot->poly.size()] - a;
                        // Finds the nearest point of the edge. For an edge from (0,0) along (10,0)
                        // and a wall at (4,3), t = 40 / 100 = 0.4, the nearest point is (4,0) and
                        // the distance 3. The clamp keeps it between the corners, and the edge
                        // must have some length since its square is the divisor.
                        const float t = std::clamp(glm::dot(p - a, d) / glm::dot(d, d), 0.f, 1.f);
                        if (glm::length(a + d * t - p) < 0.01f) onEdge = true;
                    }
                EXPECT_TRUE(onEdge) << "a wall at " << p.x << ", " << p.y;
                for (const RoadLine& road : roads)
                    for (size_t k = 0; k + 1 < road.pts.size(); ++k) {
                        const eng::vec2 a = road.pts[k], d = road.pts[k + 1] - a;
                        const float t = std::clamp(glm::dot(p - a, d) / glm::dot(d, d), 0.f, 1.f);
                        // The slack is the plan's own constant, so this limit moves with the rule
                        // rather than repeating its number.
                        EXPECT_GE(glm::length(a + d * t - p), LotPlan::kRoadClearance - LotPlan::kFenceSlack)
                            << "a wall at " << p.x << ", " << p.y << " stands in road " << road.name;
                    }
            }
        }
    // All 60 pieces exactly once: a lost piece shows as 0, a doubled one as 2.
    for (auto& kind : pieces)
        for (int n : kind) EXPECT_EQ(n, 1);
    EXPECT_EQ(motors, 6);
    // Lower bounds, unlike the exact motor count, so lots can be retuned; they also show that the
    // checks in the loop had walls and placements to look at.
    EXPECT_GT(walls, 40);
    EXPECT_GT(placed, 300);
}

}  // namespace
}  // namespace city::bake

namespace city::bake {
namespace {

// The map picture's orientation and layering: +z is up, -x is left, markings lie over asphalt over lots,
// buildings over everything, and what nothing covers stays clear.
TEST(MapRasterTest, DrawsTheGroundUprightWithBuildingsOnTop) {
    const int size = 200;  // 10 world units a pixel
    GroundTile grass, road, line;
    grass.kind = GROUNDKIND::GRASS;
    // The second component is world z. The grass covers x -200 to 200 and z 300 to 700, the road z
    // 480 to 520 across it, and the marking x -170 to -130 on the road.
    grass.centre = {0.f, 500.f};
    grass.size = {400.f, 400.f};
    road.kind = GROUNDKIND::ASPHALT;
    road.centre = {0.f, 500.f};
    road.size = {400.f, 40.f};
    line.kind = GROUNDKIND::LANELINE;
    line.centre = {-150.f, 500.f};
    line.size = {40.f, 20.f};
    // Markings first and the lot last: the picture layers them by kind, not by order.
    const std::vector<GroundTile> pieces{line, road, grass};
    PlacementRow house;
    house.root = "Buildings";
    // Takes whatever building kind is listed first, so the test depends on no particular name.
    house.name = CityKinds::Buildings().front().name;
    house.pos = {150.f, 0.f, 600.f};
    const eng::Image img = MapRaster::Draw(pieces, {house}, size);
    ASSERT_EQ(img.w, size);
    ASSERT_EQ(img.h, size);
    // Reads the pixel at a world position. Row 0 is the edge at z = 1000, so z = 505 gives 49.5
    // and row 49, while x = 50 gives column 105. The samples use z values ending in 5 to fall in
    // the middle of a row, not on the line between two.
    auto at = [&](float x, float z) {
        const int px = static_cast<int>((x + 1000.f) / 10.f), py = static_cast<int>((1000.f - z) / 10.f);
        const uint8_t* p = &img.rgba[(static_cast<size_t>(py) * size + static_cast<size_t>(px)) * 4];
        return glm::u8vec4(p[0], p[1], p[2], p[3]);
    };
    // The comparison is exact, so this has to turn float channels into bytes as Draw does, cutting
    // off the fraction. Alpha is 255 for any covered pixel.
    auto colour = [](GROUNDKIND k) {
        const eng::Colour c = CityGround::KindColour(k);
        return glm::u8vec4(static_cast<uint8_t>(c.r * 255.f), static_cast<uint8_t>(c.g * 255.f),
                           static_cast<uint8_t>(c.b * 255.f), 255);
    };
    EXPECT_EQ(at(50.f, 505.f), colour(GROUNDKIND::ASPHALT));
    // All three tiles overlap here, and the marking shows although it came first in the list.
    EXPECT_EQ(at(-150.f, 505.f), colour(GROUNDKIND::LANELINE));
    EXPECT_EQ(at(-150.f, 650.f), colour(GROUNDKIND::GRASS));
    // In a picture flipped top to bottom the road would land here with alpha 255.
    EXPECT_EQ(at(0.f, -500.f).a, 0) << "the south half is clear: the picture is not flipped";
    const glm::u8vec4 roof = at(150.f, 605.f);
    EXPECT_EQ(roof.a, 255);
    // The house stands on grass at this spot, so a dark opaque pixel means it was drawn after the
    // ground.
    EXPECT_LT(roof.r, 60) << "buildings draw dark over the lot";
}

}  // namespace
}  // namespace city::bake
