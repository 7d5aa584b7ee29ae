/*
 * Bakes the first city with the real recipes, loads its scene and route table into one engine, and
 * checks the loaded objects against the sketch and the shipped tables. The suite set-up does this
 * once and leaves pointers to the roads, route tables and locator in static members, which the
 * cases of the suite share. Some cases import further tables into that shared world, or damage a
 * value and put it back before judging the result. Others work on the files instead, baking again
 * or validating a damaged copy of the tree.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <memory>

#include "authoring/bake/ArenaBake.h"
#include "authoring/bake/BlockBake.h"
#include "authoring/bake/CityValidator.h"
#include "authoring/bake/NpcBake.h"
#include "authoring/bake/RoadBake.h"
#include "authoring/bake/SystemChecks.h"
#include "authoring/bake/UiLayoutImporter.h"
#include "authoring/bake/VehicleBake.h"
#include "authoring/tools/ReadAIInfoData.h"
#include "authoring/tools/ReadNPCRate.h"
#include "authoring/tools/ReadPoliceLevelDate2.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/math/Math.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/JsonFile.h"
#include "engine/scene/SceneDesc.h"
#include "engine/scene/SceneIo.h"
#include "engine/ui/SpriteWidget.h"
#include "game/ai/AIInfoList.h"
#include "game/city/BlockMapDateNew.h"
#include "game/city/CitySenceController.h"
#include "game/city/Controller.h"
#include "game/city/LightSystemNew.h"
#include "game/city/NPCPoolController.h"
#include "game/city/PoliceLevelCtl.h"
#include "game/city/RoadPathInfo.h"
#include "game/city/TempObjControllor.h"
#include "game/city/VirtualMapController.h"
#include "game/city/roadInfoListNew.h"
#include "game/foundation/AudioController.h"
#include "game/foundation/DeloadingController.h"
#include "game/foundation/NPCGenerateInfoList.h"

namespace city::bake {
namespace {

namespace fs = std::filesystem;

// Per process: ctest runs each case in its own process, several at once.
std::string dir(const char* name) {
    const std::string base = testing::TempDir() + "/city-bake-" + std::to_string(::getpid());
    // The overload with an error code does not throw, so a directory that is already there, or
    // cannot be made, does not end the test here.
    std::error_code ec;
    fs::create_directories(base, ec);
    return base + "/" + name;
}

std::string read(const std::string& p) {
    std::string s;
    eng::readTextFile(p, s);
    return s;
}

// The first city, baked once and loaded the way the game loads it.
struct BakedCity : ::testing::Test {
    // Static because the framework makes a new fixture object for each case, while the bake and
    // load are too costly to repeat. The engine owns the world; the three pointers beside it look
    // into that world and must not be used after the engine is reset.
    static inline std::unique_ptr<eng::Engine> engine;
    static inline roadInfoListNew* roads = nullptr;
    static inline RoadPathInfo* paths = nullptr;
    static inline VirtualMapController* locator = nullptr;

    // Empty means that the set-up succeeded; otherwise it holds the reason that SetUp prints for
    // each case.
    static inline std::string setupError;

    // A failed suite set-up would only mark the cases skipped, so it is recorded and each case fails on it.
    static void SetUpTestSuite() {
        eng::Log::setEcho(false);
        // The persons first, as the build does: the source scene names their templates.
        // The vehicles too: the car pool names the traffic templates.
        const std::string assets = std::filesystem::path(CITY_SCENE).parent_path().parent_path().string();
        // The chain stops at the first recipe that fails. The directory baked_b gets persons and
        // vehicles but no roads yet: the case that bakes twice adds them there and compares the
        // two results.
        if (NpcBake::Main(dir("baked_a"), assets) != 0 || NpcBake::Main(dir("baked_b"), assets) != 0 ||
            VehicleBake::Main(assets, dir("baked_a")) != 0 ||
            VehicleBake::Main(assets, dir("baked_b")) != 0 ||
            RoadBake::Main(CITY_SKETCH, dir("baked_a"), CITY_SCENE) != 0) {
            setupError = "the first city did not bake";
            return;
        }
        engine = std::make_unique<eng::Engine>();
        eng::installPhysics(*engine);
        // Both files are built into the same world, the scene first. That order decides the order
        // of the world's roots, which one of the cases checks.
        for (const char* file : {"/scenes/Trivanes.json", "/templates/BigPhoneItem/PathInfo.json"}) {
            std::string err;
            auto desc = eng::parseSceneFile(dir("baked_a") + file, err);
            if (!desc) {
                setupError = err;
                return;
            }
            eng::buildDesc(engine->world(), *desc, eng::BuildOptions{});
        }
        // Errors while building do not stop the load, so the log's count is examined afterwards
        // and the last line is kept as the reason.
        if (eng::Log::errorCount() != 0) setupError = "errors while loading: " + eng::Log::lines().back();
        roads = roadInfoListNew::instance.get();
        paths = RoadPathInfo::instance.get();
        eng::Node* vm = engine->world().findNode("VirtualMap");
        locator = vm ? vm->find<VirtualMapController>() : nullptr;
        // Looked at just when no earlier reason was recorded, so that the first cause is not
        // replaced by its consequence.
        if (setupError.empty() && !(roads && paths && locator))
            setupError = "the baked city lacks its road objects";
    }
    void SetUp() override { ASSERT_TRUE(setupError.empty()) << setupError; }
    static void TearDownTestSuite() { engine.reset(); }
    static std::string name(const RoadInfoNew* r) { return r->node()->name(); }
};

TEST_F(BakedCity, HasTheSketchedRoadsInIndexOrderWithTheirFlags) {
    ASSERT_TRUE(roads && paths && locator);
    // The number of roads carries over to the route tables: 21 roads with two ends each give the
    // 42 vertices expected further down.
    ASSERT_EQ(roads->roadList.size(), 21u);
    EXPECT_EQ(name(roads->RoadAt(1)), "RB2");
    EXPECT_EQ(name(roads->RoadAt(15)), "MC");
    EXPECT_TRUE(roads->RoadAt(15)->arrowRoad);
    EXPECT_FALSE(roads->RoadAt(14)->arrowRoad);
    EXPECT_FLOAT_EQ(roads->RoadAt(0)->minSideWalkDis, 8.f);
    EXPECT_EQ(roads->RoadAt(1)->roadPointList.size(), 6u);  // 81 long: ends and side points
    EXPECT_EQ(locator->locateNewList.size(), 16u);
    ASSERT_TRUE(LightSystemNew::instance);
    EXPECT_FLOAT_EQ(LightSystemNew::instance->yellowTime, 1.5f);
}

// The first four roots are compared by name and order. Roots behind them are left open, because
// the route table template was built into the same world afterwards.
TEST_F(BakedCity, KeepsTheSourceSceneRootsFirstAndAddsTheRoadsAfterThem) {
    std::vector<std::string> names;
    for (eng::Node* r : engine->world().roots()) names.push_back(r->name());
    // Roots of the route-table template, loaded last, follow the scene's.
    ASSERT_GE(names.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 4),
              (std::vector<std::string>{"HUDCamera", "UIRoot", "Systems", "World"}));
    eng::Node* deloading = engine->world().findNode("UIRoot")->findPath("Deloading");
    ASSERT_TRUE(deloading);
    auto* bar = deloading->find<DeloadingController>();
    ASSERT_TRUE(bar);
    ASSERT_TRUE(bar->valLine);
    EXPECT_EQ(bar->valLine->node()->name(), "Bar");
    EXPECT_EQ(bar->valLine->width(), 800) << "stretched across the 800 x 480 screen";
    // The scene's own systems come first, the generated ones after them.
    eng::Node* systems = engine->world().findNode("Systems");
    ASSERT_TRUE(systems);
    std::vector<std::string> kids;
    for (int i = 0; i < systems->childCount(); ++i) kids.push_back(systems->child(i)->name());
    // The whole list is compared, so a system that is added, removed or moved in the scene or by
    // the bake has to be entered here too.
    EXPECT_EQ(kids, (std::vector<std::string>{"Layers", "Audio", "Controller", "GameController", "Registry",
                                              "Wanted", "Lights", "CarManage", "VirtualMap"}));
    auto* audio = systems->findChild("Audio")->find<AudioController>();
    ASSERT_TRUE(audio && audio->audioWomenScream2);
    EXPECT_EQ(audio->audioWomenScream2->soundId(), 38);
}

TEST_F(BakedCity, LoadingTheCitySetsItsCollisionMatrix) {
    eng::PhysicsWorld* phys = eng::physics(*engine);
    ASSERT_TRUE(phys);
    struct Case {
        const char* a;
        const char* b;
        bool on;
    };
    const Case cases[] = {
        {"Floor", "Player", true},         {"Floor", "Ragdoll", true},
        {"Floor", "Items", true},          {"BUILDING", "PlayerCar", true},
        {"Items", "Ragdoll", true},        {"OutSideWall", "AI", true},
        {"PlayerWall", "Player", true},    {"PlayerWall", "PlayerCar", true},
        {"PlayerWall", "AI", false},  // only while the first-launch tutorial turns it on
        {"PlayerWall", "Car", false},      {"Car", "Car", true},
        {"Car", "Player", true},           {"AI", "AI", true},
        {"PlayerCar", "AI", true},         {"PlayerCar", "Player", false},
        {"Ragdoll", "Player", false},      {"Ragdoll", "AI", false},
        {"Ragdoll", "Ragdoll", false},     {"Ragdoll", "Car", true},
        {"Triger", "PlayerCar", true},     {"Triger", "Car", false},
        {"DodgeArea", "AI", true},         {"Triger", "Floor", false},
        {"OutSideWall", "Ragdoll", false}, {"MiniMap", "Player", false},
        {"MapUI", "Floor", false},         {"UI", "AI", false},
        {"Player", "Player", false},       {"Default", "Player", true},
    };
    // Layers are looked up by name, so the table does not depend on their numbers. Both names go
    // into the failure text, since one loop covers all the pairs.
    for (const Case& c : cases)
        EXPECT_EQ(phys->layerPair(eng::layerOf(c.a), eng::layerOf(c.b)), c.on) << c.a << " / " << c.b;
}

TEST(RoadBakeScene, AMalformedSourceSceneFailsTheBakeNamingTheFile) {
    eng::Log::setEcho(false);
    const std::string scene = dir("bad_scene.json");
    ASSERT_TRUE(
        eng::writeTextFile(scene, "{\"format\": 1, \"kind\": \"scene\", \"nodes\": [\n  {\"id\": 1,,}\n]}"));
    RoadBake bake;
    EXPECT_FALSE(bake.LoadScene(scene));
    ASSERT_FALSE(bake.errors().empty());
    EXPECT_NE(bake.errors().back().find(scene), std::string::npos);
    EXPECT_TRUE(eng::Log::contains("bad_scene.json:2"));
    EXPECT_EQ(RoadBake::Main(CITY_SKETCH, dir("baked_bad"), scene), 1);
    EXPECT_FALSE(fs::exists(dir("baked_bad") + "/scenes/Trivanes.json"));
}

// Slots are the links of a road point. A point inside a road has two. An end has four: slot 0
// leads to its neighbour on the same road, slot 1 straight on across the crossing or joint, and
// slots 2 and 3 to the arms that cross. Slots 1 to 3 may be empty, depending on how many roads
// meet.
TEST_F(BakedCity, EveryRoadEndHoldsTheSlotsTheConversionDefines) {
    int fourWay = 0, threeWay = 0, joints = 0;
    for (const auto& ref : roads->roadList) {
        RoadInfoNew* road = ref.get();
        SCOPED_TRACE(name(road));
        const int n = static_cast<int>(road->roadPointList.size());
        for (int i = 1; i < n - 1; ++i) ASSERT_EQ(road->roadPointList[static_cast<size_t>(i)].SlotCount(), 2);
        for (RoadPointNew* e : {road->First(), road->Last()}) {
            ASSERT_EQ(e->SlotCount(), 4);
            // The inner neighbour of the first point is index 1, and that of the last point is n -
            // 2; on a road of six points these are 1 and 4.
            EXPECT_EQ(e->GetLinkPoint(0), e == road->First()
                                              ? &road->roadPointList[1]
                                              : &road->roadPointList[static_cast<size_t>(n - 2)]);
            int filled = 0;
            for (int s = 1; s <= 3; ++s) {
                RoadPointNew* q = e->GetLinkPoint(s);
                // An empty slot is allowed here; the number filled is judged below by the kind of
                // junction.
                if (!q) continue;
                ++filled;
                EXPECT_TRUE(q->IsRoadEnd());
                EXPECT_NE(q->roadInfo.get(), road);
                EXPECT_LT(eng::distance(q->position, e->position), 20.f);
                // roadDistance runs parallel to the slots, so entry s must be the straight
                // distance to the point in slot s.
                EXPECT_FLOAT_EQ(e->roadDistance[static_cast<size_t>(s)],
                                eng::distance(q->position, e->position));
                const eng::vec3 d = q->position - e->position;
                // The offset is measured along the road's own forward axis and in absolute value,
                // because it points out of the road at one end and into it at the other. Plain
                // joints are left out: their two ends coincide, so the offset is about zero.
                if (s == 1 && e->crossFlag) {
                    EXPECT_GT(std::fabs(eng::dot(d, e->forward)), 15.f);
                    EXPECT_EQ(q->nsDirectionFlag, e->nsDirectionFlag);  // arms facing each other: one phase
                }
                if (s >= 2) {
                    // A crossing arm lies off to the side, so here the offset along the right axis
                    // counts. A link put in the wrong slot fails this test or the one for slot 1.
                    EXPECT_GT(std::fabs(eng::dot(d, e->right)), 5.f);
                    EXPECT_NE(q->nsDirectionFlag, e->nsDirectionFlag);  // crossing arms: the other phase
                }
            }
            // No road may stop without a continuation.
            ASSERT_GE(filled, 1);
            if (!e->crossFlag) {
                ++joints;
                EXPECT_EQ(filled, 1);
                // With coinciding ends, passing from one road to the next at a joint adds nothing
                // to the length of a route.
                EXPECT_NEAR(e->roadDistance[1], 0.f, 1e-3f);  // plain joints coincide
            } else if (e->threeCrossFlag) {
                ++threeWay;
                // The end's own road is not counted in its slots: three meeting ends leave two
                // links each, and four leave three.
                EXPECT_EQ(filled, 2);
            } else {
                ++fourWay;
                EXPECT_EQ(filled, 3);
            }
        }
    }
    // The three counts are of ends, not of junctions: 2 x 4 = 8, 6 x 3 = 18 and 8 x 2 = 16.
    // Together they make 42, both ends of all 21 roads, so each end falls into exactly one kind.
    EXPECT_EQ(fourWay, 8);    // two four-way crossings of four ends
    EXPECT_EQ(threeWay, 18);  // six three-way crossings of three ends
    EXPECT_EQ(joints, 16);    // eight plain joints of two ends
}

TEST_F(BakedCity, EveryRoadPointLiesInABlockThatListsItsRoad) {
    BlockMapDateNew* grid = BlockMapDateNew::instance.get();
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->Rows(), 18);
    EXPECT_EQ(grid->Columns(), 16);
    for (const auto& ref : roads->roadList)
        for (size_t k = 0; k < ref->roadPointList.size(); ++k) {
            const RoadPointNew& p = ref->roadPointList[k];
            // The neighbour is the next point, or the previous one for the last point: on a road
            // of six points, k = 5 takes index 4. A road needs at least two points for this.
            const RoadPointNew& next = ref->roadPointList[k + 1 < ref->roadPointList.size() ? k + 1 : k - 1];
            BlockDateNew* b = grid->GetBlockDate(p.position);
            ASSERT_TRUE(b);
            // A block may list several roads, so the list is searched for this one instead of
            // comparing a single entry.
            bool listed = false;
            for (const auto& r : b->roadList) listed = listed || r.get() == ref.get();
            EXPECT_TRUE(listed) << name(ref.get());
            // A step from every road point toward its neighbour is found again by the locator.
            locator->GetPlayerLocation(p.position + 0.5f * eng::safeNormal(next.position - p.position));
            // The locator leaves its answer in its own fields, and crossFlag set after the call
            // means that the position was not found on a road segment. It must be read before the
            // next call.
            EXPECT_FALSE(locator->crossFlag) << name(ref.get()) << " " << k;
        }
}

// Around every plain joint, across the road and its sidewalks, the locator finds a segment: the roads meeting
// there run on in one line, so no wedge opens between their last segments.
TEST_F(BakedCity, TheLocatorFindsARoadEverywhereAroundEveryJoint) {
    int joints = 0;
    for (const auto& ref : roads->roadList)
        for (RoadPointNew* e : {ref->First(), ref->Last()}) {
            // Crossings are skipped, since inside one the locator may rightly report no segment.
            if (e->crossFlag) continue;
            ++joints;
            // Off the joint's own plane, where the two ends' forward axes differ only by rounding.
            for (float along = -2.99f; along <= 3.f; along += 0.25f)
                for (float side = -14.f; side <= 14.f; side += 0.5f) {
                    // The position is built from the end's own axes, so the grid turns with the
                    // road. It reaches 3 along and 14 to each side. Starting at -2.99 with steps
                    // of 0.25, the nearest values to the joint's plane are -0.24 and 0.01, so none
                    // falls on the plane itself.
                    const eng::vec3 p = e->position + along * e->forward + side * e->right;
                    locator->GetPlayerLocation(p);
                    ASSERT_FALSE(locator->crossFlag)
                        << name(ref.get()) << " joint at " << e->position.x << ", " << e->position.z
                        << ": nothing found at " << p.x << ", " << p.z;
                }
        }
    // Both ends of a joint are visited, so eight joints count as 16 and each is scanned from
    // either road.
    EXPECT_EQ(joints, 16);
}

// Each road end is a vertex of the route tables: vertex v belongs to road v / 2, and is its first
// point when v is even and its last when odd. Vertex 31, for example, is the last point of road
// 15.
TEST_F(BakedCity, RouteTablesAreSymmetricAndEveryPairIsReachableThroughPot) {
    const int n = static_cast<int>(paths->VP.size());
    ASSERT_EQ(n, 42);
    for (int v = 0; v < n; ++v) {
        EXPECT_EQ(paths->VP[static_cast<size_t>(v)].roadIndex, v / 2);
        EXPECT_EQ(paths->VertexPoint(v),
                  v % 2 ? roads->RoadAt(v / 2)->Last() : roads->RoadAt(v / 2)->First());
        for (int w = 0; w < n; ++w) {
            const float d = paths->Distance(v, w);
            // An infinite distance would mean that no way joins the two ends, so being finite is
            // tested before the comparison with the way back.
            ASSERT_TRUE(std::isfinite(d));
            EXPECT_NEAR(d, paths->Distance(w, v), 1e-3f);
            // Pot holds the next vertex on the way to w, so following it again and again must
            // arrive there. The walk is cut off after n steps, as a way without repeats visits at
            // most n vertices; a loop in the table then ends with cur different from w and fails
            // instead of hanging. For v equal to w no step is taken.
            int cur = v, steps = 0;
            for (; cur != w && steps < n; ++steps)
                cur = paths->DP[static_cast<size_t>(cur)].Pot[static_cast<size_t>(w)];
            EXPECT_EQ(cur, w) << v << " -> " << w;
        }
    }
}

TEST_F(BakedCity, RoutesBetweenAnyTwoRoadsStepOnlyBetweenLinkedPoints) {
    for (const auto& from : roads->roadList)
        for (const auto& to : roads->roadList) {
            // Inner points are used instead of ends, so a route has to start and finish partway
            // along a road. This needs at least four points on each road. A road is also paired
            // with itself, which gives the short way from point 2 to point 3.
            RoadPointNew* s = &from->roadPointList[2];
            RoadPointNew* e = &to->roadPointList[3];
            const auto route = paths->Getpath(s, e);
            ASSERT_FALSE(route.empty()) << name(from.get()) << " -> " << name(to.get());
            EXPECT_EQ(route.front(), s);
            EXPECT_EQ(route.back(), e);
            for (size_t k = 1; k < route.size(); ++k) {
                // A route may hold the same point twice in a row; such a pair is no step and needs
                // no link.
                if (route[k] == route[k - 1]) continue;
                // The distance alone is not enough as proof of a link, because the two ends of a
                // plain joint coincide and can measure 0. The comparison with slot 1 adds 1 when
                // it leads to the next point, which keeps such a step above 0.
                EXPECT_GT(route[k - 1]->GetRoadPointDistance(route[k]) +
                              (route[k - 1]->GetLinkPoint(1) == route[k]),
                          0.f)
                    << name(from.get()) << " -> " << name(to.get()) << " at " << k;
            }
        }
}

// Every route between points of different roads is as short as the best of the four ways through the ends
// of the two roads, each measured along the start road, through the tables and along the end road.
TEST_F(BakedCity, EveryRouteTakesTheShortestOfTheFourEndPairs) {
    // Length along one road between two of its points, in either direction: the indexes are
    // swapped if needed, so 4 to 1 sums the pieces 1-2, 2-3 and 3-4. Equal indexes give 0.
    auto along = [](const RoadInfoNew* r, int a, int b) {
        if (b < a) std::swap(a, b);
        float sum = 0.f;
        for (int k = a; k < b; ++k)
            sum += eng::distance(r->roadPointList[static_cast<size_t>(k)].position,
                                 r->roadPointList[static_cast<size_t>(k + 1)].position);
        return sum;
    };
    int checked = 0, longer = 0;
    std::string first;
    for (int si = 0; si < static_cast<int>(roads->roadList.size()); ++si)
        for (int ei = 0; ei < static_cast<int>(roads->roadList.size()); ++ei) {
            // Two points of one road are left out, since their route need not pass through an end
            // at all.
            if (si == ei) continue;
            RoadInfoNew* sr = roads->RoadAt(si);
            RoadInfoNew* er = roads->RoadAt(ei);
            const int sn = static_cast<int>(sr->roadPointList.size()),
                      en = static_cast<int>(er->roadPointList.size());
            for (int i = 0; i < sn; ++i)
                for (int j = 0; j < en; ++j) {
                    // The expected length is worked out without Getpath: each choice of start end
                    // and finish end gives one sum of three parts, and the least of the four
                    // counts. The table index 2 * si + sEnd follows the vertex numbering, so the
                    // last point of road 3 is vertex 7.
                    float best = std::numeric_limits<float>::infinity();
                    for (int sEnd : {0, 1})
                        for (int eEnd : {0, 1})
                            best = std::min(best, along(sr, i, sEnd ? sn - 1 : 0) +
                                                      paths->Distance(2 * si + sEnd, 2 * ei + eEnd) +
                                                      along(er, eEnd ? en - 1 : 0, j));
                    const auto route = paths->Getpath(sr->PointAt(i), er->PointAt(j));
                    ASSERT_FALSE(route.empty());
                    float length = 0.f;
                    for (size_t k = 1; k < route.size(); ++k)
                        length += eng::distance(route[k - 1]->position, route[k]->position);
                    ++checked;
                    // Just a longer route is a failure, with a hundredth of a unit allowed for
                    // rounding in the sums. Failures are counted, and the first one is kept as an
                    // example, so that one wrong table does not print thousands of lines.
                    if (length > best + 1e-2f) {
                        if (!longer++)
                            first = name(sr) + " " + std::to_string(i) + " -> " + name(er) + " " +
                                    std::to_string(j) + ": " + std::to_string(length) + " instead of " +
                                    std::to_string(best);
                    }
                }
        }
    // Guards against a pass by default: with no roads or points the loops would find nothing
    // longer either.
    EXPECT_GT(checked, 20000);
    EXPECT_EQ(longer, 0) << "for example " << first;
}

// The validate recipe checks the baked tree itself: the shipped city passes, and a crossing damaged in the
// baked scene fails it, naming the road's sketch line.
TEST_F(BakedCity, TheValidateRecipePassesTheCityAndRefusesADamagedOne) {
    // The sketch lies two levels below the directory that the recipes expect, so its parent's
    // parent is taken.
    const std::string assets = fs::path(CITY_SKETCH).parent_path().parent_path().string();
    // The checks cover the whole city: its blocks come after the roads.
    ASSERT_EQ(BlockBake::Main(assets, dir("baked_a")), 0);
    // The mission arenas, the target motorbike and the car robbery's overlay are checked too.
    ASSERT_EQ(ArenaBake::Main(dir("baked_a")), 0);
    ASSERT_EQ(VehicleBake::Main(assets, dir("baked_a")), 0);
    ASSERT_EQ(UiLayoutImporter::Main(assets, dir("baked_a")), 0);
    EXPECT_EQ(CityValidator::Main(assets, dir("baked_a")), 0);

    const std::string damaged = dir("baked_damaged");
    // A copy left from before has to go first, because fs::copy without an overwrite option fails
    // on a file that already exists.
    fs::remove_all(damaged);
    fs::copy(dir("baked_a"), damaged, fs::copy_options::recursive);
    std::string scene = read(damaged + "/scenes/Trivanes.json");
    // One light flag is flipped, the first in the file, and the text stays valid JSON. That
    // crossing then has an end whose phase no longer agrees with its partners, which the validator
    // must notice.
    const size_t flag = scene.find("\"nsDirectionFlag\": true");
    ASSERT_NE(flag, std::string::npos);
    scene.replace(flag, std::string("\"nsDirectionFlag\": true").size(), "\"nsDirectionFlag\": false");
    ASSERT_TRUE(eng::writeTextFile(damaged + "/scenes/Trivanes.json", scene));
    // The validator reports on the error stream, so the capture has to start before the call and
    // be fetched after it.
    testing::internal::CaptureStderr();
    EXPECT_EQ(CityValidator::Main(assets, damaged), 1);
    const std::string out = testing::internal::GetCapturedStderr();
    EXPECT_NE(out.find(std::string(CITY_SKETCH) + ":"), std::string::npos) << out;
    EXPECT_NE(out.find("light phase"), std::string::npos) << out;
}

// First component of type T in the tree under the named node, or null when either the node or the
// component is not there; callers assert on the result.
template <class T>
T* below(eng::World& w, const char* root) {
    eng::Node* r = w.findNode(root);
    return r ? r->findBelow<T>(true) : nullptr;
}

// The systems checks run on the shipped tables: they are found, they pass, and a shortened table in the
// baked scene is named by object, component and field.
TEST_F(BakedCity, TheSystemsChecksReadTheShippedTables) {
    eng::World& w = engine->world();
    auto* wanted = below<PoliceLevelCtl>(w, "Systems");
    auto* pool = below<NPCPoolController>(w, "World");
    auto* boot = below<Controller>(w, "Systems");
    auto* profiles = below<NPCGenerateInfoList>(w, "Systems");
    ASSERT_TRUE(wanted && pool && boot && profiles);
    ASSERT_EQ(profiles->infoList.size(), 12u);
    // The spawn profiles come from their table, as the tables recipe imports them after the roads.
    auto* rates = w.create("ReadNPCRate")->add<ReadNPCRate>();
    rates->fileName = "NPCRate";
    rates->aiRateList = profiles;
    // The array is set up before Run fills it from the table named by fileName.
    rates->InitArray();
    rates->Run();
    EXPECT_TRUE(profiles->infoList[0].aiInfo.empty()) << "profile 0 is the empty one of every outer block";
    // Profile 3 (the black gang): weights 12, 8, 4 as running sums.
    EXPECT_EQ(profiles->infoList[3].rate, (std::vector<int>{12, 20, 24}));
    // The total has to equal the last running sum: 12, then 12 + 8 = 20, then 20 + 4 = 24.
    EXPECT_EQ(profiles->infoList[3].sumAttackAIRate, 24);

    // The check input wants a sketch, but the two checks called here are given an empty one and
    // still have to find their data in the world.
    const RoadSketch none;
    const CityCheckInput in{none, w};
    std::vector<std::string> errors;
    SystemChecks::LevelArrays(in, errors);
    SystemChecks::SpawnProfiles(in, errors);
    EXPECT_TRUE(errors.empty()) << errors.front();

    // The engine is shared with the other cases, so both values are copied before they are
    // damaged.
    const std::vector<int> keptScores = wanted->levelScorce;
    const std::vector<int> keptRates = profiles->infoList[5].rate;
    wanted->levelScorce.resize(3);
    // Running sums must not fall. With the first two swapped, entry 1 is smaller than entry 0, so
    // the message names rate[1], the place where the order breaks.
    std::swap(profiles->infoList[5].rate[0], profiles->infoList[5].rate[1]);
    SystemChecks::LevelArrays(in, errors);
    SystemChecks::SpawnProfiles(in, errors);
    // Put back before the assertions, because a failed ASSERT leaves the case at once and would
    // otherwise pass the damage on.
    wanted->levelScorce = keptScores;
    profiles->infoList[5].rate = keptRates;
    // The list was empty after the first round, so exactly these two messages belong to the
    // damage, in the order in which the checks were called.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("Systems/Wanted: PoliceLevelCtl.levelScorce has 3 entries"), std::string::npos)
        << errors[0];
    EXPECT_NE(errors[1].find("Systems/Registry: NPCGenerateInfoList.infoList[5].rate[1]"), std::string::npos)
        << errors[1];
}

// A falling score is evaluated every 3 s; the fastest decay of levels 1 to 3 must not carry it from above
// levelScorce[1] to 0 between two evaluations, or level 1's police are never reached on the way down.
TEST_F(BakedCity, TheShippedWantedTuningNeverSkipsLevelOneOnTheWayDown) {
    auto* wanted = below<PoliceLevelCtl>(engine->world(), "Systems");
    ASSERT_TRUE(wanted);
    // The level thresholds come from their table, as the tables recipe imports them after the roads.
    auto* levels = engine->world().create("ReadPoliceLevelDate2")->add<ReadPoliceLevelDate2>();
    levels->fileName = "PoliceLevelData2";
    levels->instance = wanted;
    levels->ReadFile();
    // The sizes are tested first, since index 3 of one list and index 1 of the other are read
    // below.
    ASSERT_GE(wanted->reduceScorce.size(), 4u);
    ASSERT_GE(wanted->levelScorce.size(), 2u);
    const int fastest = std::max({wanted->reduceScorce[1], wanted->reduceScorce[2], wanted->reduceScorce[3]});
    // Also keeps the division below away from zero.
    ASSERT_GT(fastest, 0);
    // The time in which the fastest decay eats the threshold: the number of decay steps times the
    // seconds between them. A threshold of 40 with a decay of 4 every 0.5 s would give 40 / 4 *
    // 0.5 = 5 s and pass. The casts keep the division from being cut to a whole number.
    EXPECT_GT(
        static_cast<float>(wanted->levelScorce[1]) / static_cast<float>(fastest) * wanted->reduceInterval,
        3.f);
}

// What the scene source cannot name is wired by the bake: the free-roam mode's locator and the effects.
TEST_F(BakedCity, TheBakeWiresTheLocatorAndTheEffectObjects) {
    eng::World& w = engine->world();
    auto* normal = below<CitySenceController>(w, "Systems");
    ASSERT_TRUE(normal);
    EXPECT_EQ(normal->virtualMapController.get(), locator);
    auto* fx = below<TempObjControllor>(w, "World");
    ASSERT_TRUE(fx);
    for (eng::Node* e : {fx->explosion.get(), fx->brokenCar.get(), fx->smoke.get(),
                         fx->eatLightLabelParticle.get(), fx->carSpark.get()}) {
        ASSERT_TRUE(e);
        // Each effect must be a child of the controller's own node, not just some object of that
        // name elsewhere in the scene.
        EXPECT_EQ(e->parent(), fx->node()) << e->name();
        EXPECT_FALSE(e->ownActive()) << e->name() << " waits inactive until it is used";
    }
}

TEST_F(BakedCity, BakingTwiceWritesTheSameFiles) {
    // The persons and vehicles in baked_b come from the suite set-up, so the templates named by
    // the source scene are there for this second bake. The files are compared as text, so a
    // changed order of entries fails as well as a changed value.
    ASSERT_EQ(RoadBake::Main(CITY_SKETCH, dir("baked_b"), CITY_SCENE), 0);
    for (const char* file : {"/scenes/Trivanes.json", "/templates/BigPhoneItem/PathInfo.json", "/roads.svg"})
        EXPECT_EQ(read(dir("baked_a") + file), read(dir("baked_b") + file)) << file;
    // The shipped sketch leaves no road end out and every road has its namesake.
    EXPECT_FALSE(eng::Log::contains("more than three ends in reach"));
    EXPECT_FALSE(eng::Log::contains("ttt"));
}

// The stats in the baked scene are the shipped table: thirteen kinds at four levels, and the pedestrians' row
// in the NPC pool, whichever way they reached the scene.
TEST_F(BakedCity, TheStatsTableHoldsTheShippedValuesOfEveryKindAndLevel) {
    AIInfoList* stats = nullptr;
    NPCPoolController* pool = nullptr;
    for (eng::Node* r : engine->world().roots()) {
        if (!stats) stats = r->findBelow<AIInfoList>(true);
        if (!pool) pool = r->findBelow<NPCPoolController>(true);
    }
    ASSERT_TRUE(stats && pool);
    // The values come from the stats table, as the tables recipe imports them after the roads.
    auto* importer = engine->world().create("ReadAIInfoData")->add<ReadAIInfoData>();
    importer->fileName = "AIInfoData";
    importer->aiInfoList = stats;
    importer->poolController = pool;
    importer->Run();
    // Expected values, one row per kind. Health and money change with the level and hold four
    // numbers; attack, rate of fire, accuracy and bullet rate are one number that has to appear at
    // all four levels.
    struct Row {
        const char* kind;
        char weapon;  // P, H(and gun) or M(achine gun)
        int health[4];
        float attack, shotsPerSecond, accuracy;
        int money[4];
        float bulletRate;
    } const rows[] = {{"GANSTARWHITE_PUNCH", 'P', {60, 80, 110, 150}, 8, 1, 0, {20, 30, 45, 60}, 0.2f},
                      {"GANSTARWHITE_HG", 'H', {70, 90, 120, 160}, 6, 1.2f, 0.35f, {30, 45, 60, 80}, 0.35f},
                      {"GANSTARBLACK_PUNCH", 'P', {70, 90, 120, 160}, 9, 1, 0, {25, 35, 50, 65}, 0.2f},
                      {"GANSTARBLACK_HG", 'H', {80, 100, 130, 170}, 7, 1.2f, 0.35f, {35, 50, 65, 85}, 0.35f},
                      {"GANSTARBLACK_MG", 'M', {90, 120, 150, 200}, 4, 6, 0.2f, {40, 60, 80, 110}, 0.45f},
                      {"GANSTARNAKED_PUNCH", 'P', {80, 100, 130, 170}, 10, 1, 0, {30, 40, 55, 70}, 0.25f},
                      {"GANSTARNAKED_HG", 'H', {90, 110, 140, 180}, 7, 1.3f, 0.38f, {40, 55, 70, 90}, 0.4f},
                      {"GANSTARNAKED_MG", 'M', {110, 140, 170, 220}, 5, 6, 0.22f, {50, 70, 90, 120}, 0.5f},
                      {"POLICE1_HG", 'H', {80, 100, 130, 170}, 7, 1.5f, 0.4f, {25, 35, 45, 60}, 0.4f},
                      {"POLICE2_HG", 'H', {100, 120, 150, 190}, 8, 1.5f, 0.45f, {30, 40, 55, 70}, 0.4f},
                      {"POLICE2_MG", 'M', {110, 140, 170, 220}, 5, 7, 0.25f, {35, 50, 65, 85}, 0.5f},
                      {"NORMALBLACK_PUNCH", 'P', {50, 60, 75, 90}, 5, 1, 0, {10, 15, 20, 25}, 0.15f},
                      {"NORMALBLACK_HG", 'H', {55, 65, 80, 100}, 5, 1, 0.3f, {15, 20, 28, 35}, 0.25f}};
    // The position of a row is the index of its kind, so the order matters as much as the values.
    // The sizes are asserted first, because the loops index both lists.
    ASSERT_EQ(stats->aiData.size(), std::size(rows));
    for (size_t k = 0; k < std::size(rows); ++k) {
        const Row& row = rows[k];
        ASSERT_EQ(stats->aiData[k].infoList.size(), 4u) << row.kind;
        for (int l = 0; l < 4; ++l) {
            SCOPED_TRACE(testing::Message() << row.kind << " level " << l);
            const AIInfo& a = stats->aiData[k].infoList[static_cast<size_t>(l)];
            EXPECT_EQ(a.health, row.health[l]);
            EXPECT_FLOAT_EQ(a.attackVal, row.attack);
            // The table gives shots per second, while the stats hold the seconds between shots:
            // 1.2 shots become about 0.833 s. The tolerance covers the rounding of the division.
            EXPECT_NEAR(a.fireInterval, 1.f / row.shotsPerSecond, 1e-6f);
            EXPECT_FLOAT_EQ(a.accuracy, row.accuracy);
            // The weapon letter becomes two flags, and a puncher, P, must have both of them off.
            EXPECT_EQ(a.handGunFlag, row.weapon == 'H');
            EXPECT_EQ(a.machineGunFlag, row.weapon == 'M');
            EXPECT_EQ(a.fallingMoney, row.money[l]);
            EXPECT_FLOAT_EQ(a.bulletRate, row.bulletRate);
        }
    }
    // One entry per level, in the same order as the four numbers in the rows above.
    EXPECT_EQ(pool->normalAIHealthVal, (std::vector<int>{40, 50, 60, 70}));
    EXPECT_EQ(pool->normalAIFallingMoney, (std::vector<int>{5, 8, 12, 15}));
    EXPECT_FLOAT_EQ(pool->normalAIBulletRate, 0.1f);
    EXPECT_TRUE(pool->normalWhitePreferb && pool->police2Preferb && pool->normalWomen2Preferb)
        << "the pool names the person templates";
}

}  // namespace
}  // namespace city::bake
