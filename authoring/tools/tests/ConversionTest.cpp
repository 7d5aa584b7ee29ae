#include <gtest/gtest.h>

#include "authoring/tools/tests/ToolFixture.h"
#include "engine/math/Math.h"
#include "game/city/BlockMapDateNew.h"

namespace city::test {
namespace {

RoadPointNew* end(RoadInfoNew* r, bool last) {
    return last ? r->Last() : r->First();
}

// The four-way crossing of the road tests, converted.
struct FourWay : ::testing::Test {
    Sketch s;
    void SetUp() override {
        s.road("W", {{-60, 0}, {-9.5f, 0}});
        s.road("E", {{9.5f, 0}, {60, 0}});
        s.road("S", {{0, -60}, {0, -9.5f}});
        s.road("N", {{0, 9.5f}, {0, 60}});
        s.road("T", {{-60, 100}, {-9.5f, 100}});  // a T-junction at (0, 100) with U and V
        s.road("U", {{9.5f, 100}, {60, 100}});
        s.road("V", {{0, 109.5f}, {0, 160}});
        s.road("J1", {{-60, -100}, {0, -100}});  // a plain joint with J2
        s.road("J2", {{0, -100}, {60, -100}});
        s.buildOlder();
        s.convert();
        ASSERT_EQ(eng::Log::errorCount(), 0);
    }
    RoadInfoNew* r(const char* n) { return s.newer(n); }
};

TEST_F(FourWay, CrossingEndsHoldForwardLeftAndRightArms) {
    RoadPointNew* w = end(r("W"), true);
    EXPECT_TRUE(w->crossFlag);
    ASSERT_EQ(w->SlotCount(), 4);
    EXPECT_EQ(w->GetLinkPoint(0), &r("W")->roadPointList[4]);
    EXPECT_EQ(w->GetLinkPoint(1), end(r("E"), false));
    // W's end faces -x: N (+z) lies behind it on its right, which is slot 2; S is slot 3.
    EXPECT_EQ(w->GetLinkPoint(2), end(r("N"), false));
    EXPECT_EQ(w->GetLinkPoint(3), end(r("S"), true));
    EXPECT_FLOAT_EQ(w->roadDistance[1], 19.f);
    EXPECT_NEAR(w->roadDistance[2], 13.435f, 1e-3f);
    EXPECT_FALSE(w->threeCrossFlag);
    // Inner points keep two slots with their neighbours' distances.
    RoadPointNew& inner = r("W")->roadPointList[2];
    ASSERT_EQ(inner.SlotCount(), 2);
    EXPECT_EQ(inner.GetLinkPoint(0), &r("W")->roadPointList[1]);
    EXPECT_FLOAT_EQ(inner.roadDistance[1], eng::distance(inner.position, r("W")->roadPointList[3].position));
}

TEST_F(FourWay, OneAxisOfEachCrossingCarriesTheNorthSouthFlag) {
    EXPECT_FALSE(end(r("W"), true)->nsDirectionFlag);
    EXPECT_FALSE(end(r("E"), false)->nsDirectionFlag);
    EXPECT_TRUE(end(r("N"), false)->nsDirectionFlag);
    EXPECT_TRUE(end(r("S"), true)->nsDirectionFlag);
}

// Every way a T can be sketched: each road may reach the crossing with its first or its last point, and the
// stem may come before or after the through road in the road list. The through road's two arms always share
// one phase and the stem takes the other.
TEST(Conversion, AtEveryTJunctionTheThroughRoadAndTheStemTakeOppositePhases) {
    for (int variant = 0; variant < 16; ++variant) {
        const bool westLast = variant & 1, eastFirst = variant & 2, stemFirst = variant & 4,
                   stemBefore = variant & 8;
        SCOPED_TRACE(testing::Message()
                     << "west arm ends with its " << (westLast ? "last" : "first") << " point, east with its "
                     << (eastFirst ? "first" : "last") << ", stem with its " << (stemFirst ? "first" : "last")
                     << (stemBefore ? ", stem listed first" : ", stem listed last"));
        Sketch s;
        auto arm = [](eng::vec2 near, eng::vec2 far, bool nearFirst) {
            return nearFirst ? std::vector<eng::vec2>{near, far} : std::vector<eng::vec2>{far, near};
        };
        auto stem = [&] { s.road("S", arm({0, 9.5f}, {0, 60}, stemFirst)); };
        if (stemBefore) stem();
        s.road("W", arm({-9.5f, 0}, {-60, 0}, !westLast));
        s.road("E", arm({9.5f, 0}, {60, 0}, eastFirst));
        if (!stemBefore) stem();
        s.buildOlder();
        s.convert();
        ASSERT_EQ(eng::Log::errorCount(), 0);
        RoadPointNew* w = end(s.newer("W"), westLast);
        RoadPointNew* e = end(s.newer("E"), !eastFirst);
        RoadPointNew* st = end(s.newer("S"), !stemFirst);
        ASSERT_TRUE(w->crossFlag && e->crossFlag && st->crossFlag);
        EXPECT_EQ(w->nsDirectionFlag, e->nsDirectionFlag);
        EXPECT_NE(w->nsDirectionFlag, st->nsDirectionFlag);
    }
}

TEST_F(FourWay, TJunctionEndsAreThreeWayAndPlainJointsAreNoCrossing) {
    for (RoadPointNew* p : {end(r("T"), true), end(r("U"), false), end(r("V"), false)}) {
        EXPECT_TRUE(p->crossFlag);
        EXPECT_TRUE(p->threeCrossFlag);
    }
    RoadPointNew* j = end(r("J1"), true);
    EXPECT_FALSE(j->crossFlag);
    EXPECT_FALSE(j->threeCrossFlag);
    EXPECT_EQ(j->GetLinkPoint(1), end(r("J2"), false));
    EXPECT_EQ(j->GetLinkPoint(2), nullptr);
    // Road ends that join nothing: no crossing, no slots beyond their own neighbour.
    RoadPointNew* open = end(r("W"), false);
    EXPECT_FALSE(open->crossFlag);
    EXPECT_EQ(open->GetLinkPoint(1), nullptr);
}

TEST_F(FourWay, VerticesAndTheBlockGridFollowTheRoadList) {
    RoadPathInfo* paths = s.newRoot->find<RoadPathInfo>();
    ASSERT_EQ(paths->VP.size(), 18u);
    EXPECT_EQ(paths->VP[6].roadIndex, 3);
    EXPECT_EQ(paths->VP[7].roadIndex, 3);
    BlockMapDateNew* map = s.newRoot->find<BlockMapDateNew>();
    EXPECT_EQ(map->startX, -800);
    EXPECT_EQ(map->Rows(), 18);
    EXPECT_EQ(map->Columns(), 16);
    BlockDateNew* b = map->GetBlockDate(eng::vec3(-30, 0, 0));
    ASSERT_TRUE(b);
    ASSERT_FALSE(b->roadList.empty());
    EXPECT_EQ(b->roadList[0].get(), r("W"));
    // The block step replaces every block record: placement lists are gone.
    b->aiRateIndex = 5;
    b->buildingList.emplace_back();
    s.conv->runFlag3 = true;
    s.conv->onFrame();
    b = map->GetBlockDate(eng::vec3(-30, 0, 0));
    EXPECT_EQ(b->aiRateIndex, 0);
    EXPECT_TRUE(b->buildingList.empty());
}

TEST(Conversion, CurvesLoseTheirControlPointsAndKeepTheirMarks) {
    Sketch s;
    s.road("C", {{-90, -50}, {-110, -50}, {-130, -44.64f}, {-144.64f, -30}, {-150, -10}, {-150, 10}});
    s.buildOlder();
    s.older("C")->At(1)->CrossPoint = true;  // an end that joins nothing keeps the older mark
    s.convert();
    RoadInfoNew* c = s.newer("C");
    EXPECT_EQ(c->roadPointList.size(), s.older("C")->roadPointList.size() - 2);
    EXPECT_TRUE(c->First()->crossFlag);
    EXPECT_TRUE(c->First()->threeCrossFlag);
    EXPECT_EQ(c->First()->GetLinkPoint(1), nullptr);
    EXPECT_NEAR(eng::distance(c->First()->position, eng::vec3(-110, 0, -50)), 0.f, 1e-3f);
}

TEST(Conversion, RoadsWithoutANamesakeKeepTheirPointsAndAreReported) {
    Sketch s;
    s.road("A", {{0, 0}, {50, 0}});
    s.w.create("Lonely", s.newRoot);
    s.buildOlder();
    s.convert();
    EXPECT_TRUE(eng::Log::contains("ttt"));
    EXPECT_TRUE(eng::Log::contains("road Lonely has no older road"));
    EXPECT_TRUE(s.newRoot->findChild("Lonely")->find<RoadInfoNew>()->roadPointList.empty());
}

// Slot rules on hand-placed ends
// ------------------------------------------------------------------------------

struct SlotNet {
    Sketch s;
    /// A two-point road of the new format from a to b, facing from b to a like a straight older road.
    RoadInfoNew* road(const char* name, eng::vec3 a, eng::vec3 b) {
        auto* r = s.w.create(name, s.newRoot)->add<RoadInfoNew>();
        r->roadPointList.resize(2);
        const eng::vec3 f = eng::safeNormal(a - b);
        for (int i = 0; i < 2; ++i) {
            RoadPointNew& p = r->roadPointList[static_cast<size_t>(i)];
            p.position = i == 0 ? a : b;
            p.forward = f;
            p.right = eng::vec3(f.z, 0, -f.x);
        }
        return r;
    }
    void link() {
        s.conv->rootObj = s.newRoot;
        s.conv->SetRoadList();
        s.conv->SetRoadPointRoadInfo();
        s.conv->LinkRoad();
    }
};

TEST(Slots, JoiningIsStrictlyWithinTwentyAndTakesOneEndPerRoad) {
    SlotNet t;
    auto road = [&](const char* n, eng::vec3 a, eng::vec3 b) { return t.road(n, a, b); };
    RoadInfoNew* p = road("P", {0, 0, 0}, {-50, 0, 0});
    RoadInfoNew* far = road("Far", {20, 0, 0}, {60, 0, 0});  // exactly 20
    RoadInfoNew* stub = road("Stub", {5, 0, 3}, {8, 0, 3});  // both ends near P's first end
    t.link();
    RoadPointNew* e = p->First();
    EXPECT_EQ(e->GetLinkPoint(1), stub->First());
    EXPECT_EQ(e->GetLinkPoint(2), nullptr);
    EXPECT_FALSE(e->crossFlag);
    for (int slot = 1; slot < 4; ++slot) EXPECT_NE(far->First()->GetLinkPoint(slot), e);
}

TEST(Slots, AFourthEndInReachIsLeftOutWithAWarning) {
    SlotNet t;
    auto road = [&](const char* n, eng::vec3 a, eng::vec3 b) { return t.road(n, a, b); };
    RoadInfoNew* p = road("P", {0, 0, 0}, {-50, 0, 0});
    road("A", {10, 0, 0}, {50, 0, 0});
    road("B", {0, 0, 10}, {0, 0, 50});
    road("C", {0, 0, -10}, {0, 0, -50});
    road("D", {5, 0, 5}, {40, 0, 40});
    t.link();
    EXPECT_TRUE(p->First()->crossFlag);
    EXPECT_TRUE(eng::Log::contains("road P end 0 has more than three ends in reach; D is left out"));
}

TEST(Slots, ForwardNeedsMoreThanFifteenAlongAndSidesMoreThanFiveAcross) {
    // P's first end at the origin faces +x; right is -z.
    struct Case {
        const char* name;
        eng::vec3 other;
        int slot;  // where it lands; 0: dropped
    };
    const Case cases[] = {
        {"16 ahead: forward", {16, 0, 0}, 1},
        {"exactly 15 ahead: not forward", {15, 0, 0}, 0},
        {"16 behind: forward too", {-16, 0, 1}, 1},
        {"ahead on the left (+z)", {3, 0, 6}, 2},
        {"ahead on the right (-z)", {3, 0, -6}, 3},
        {"behind more than 5 to the right goes to slot 2", {-3, 0, -6}, 2},
        {"behind more than 5 to the left goes to slot 3", {-3, 0, 6}, 3},
        {"exactly 5 across: neither", {3, 0, 5}, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        SlotNet t;
        RoadInfoNew* p = t.road("P", {0, 0, 0}, {-50, 0, 0});
        t.road("Q1", k.other, k.other + eng::vec3(0, 0, 0.5f) * 100.f);
        t.road("Q2", {0, 0, -19}, {0, 0, -60});  // a second arm, so P is a crossing end
        t.link();
        RoadPointNew* e = p->First();
        ASSERT_TRUE(e->crossFlag);
        t.s.conv->FormatLinkPoint();
        RoadPointNew* q = t.s.newRoot->findChild("Q1")->find<RoadInfoNew>()->First();
        int found = 0;
        for (int slot = 1; slot <= 3; ++slot)
            if (e->GetLinkPoint(slot) == q && !found) found = slot;
        EXPECT_EQ(found, k.slot);
    }
}

}  // namespace
}  // namespace city::test
