#include <gtest/gtest.h>

#include <cmath>

#include "game/city/VirtualMapController.h"
#include "game/city/VirtualminiMapController.h"
#include "game/city/tests/RoadFixture.h"

namespace city::test {
namespace {

// Road H runs along +x at z = 50 from x = 0 to 100 (points every 20, blocks (8, 9) and (9, 9)); its right
// side is -z. Road V runs along +z at x = 110 from z = 10 to 90, registered only in block (9, 9).
struct Locate : ::testing::Test {
    RoadNet net;
    RoadInfoNew* h = nullptr;
    RoadInfoNew* v = nullptr;
    VirtualMapController* loc = nullptr;

    void SetUp() override {
        h = net.road("H", along(0.f, 50.f, 20.f, 6));
        v = net.road("V", {{110, 0, 10}, {110, 0, 30}, {110, 0, 50}, {110, 0, 70}, {110, 0, 90}});
        loc = net.root->add<VirtualMapController>();
        loc->blockMap = net.map;
        loc->locateNewList.resize(8);
    }
    LocateInfoNew& at(eng::vec3 p) {
        loc->GetPlayerLocation(p);
        return loc->playerLocation;
    }
};

TEST_F(Locate, BracketingSegmentGivesBothPointsAndTheDistanceAlongIt) {
    LocateInfoNew& l = at({25, 0, 47});
    EXPECT_FALSE(loc->crossFlag);
    EXPECT_EQ(l.point1, RoadNet::pt(h, 1));
    EXPECT_EQ(l.point2, RoadNet::pt(h, 2));
    EXPECT_FLOAT_EQ(l.distanceFromPoint1, 5.f);
    EXPECT_EQ(loc->point1, l.point1);
    EXPECT_EQ(loc->curWay, h);
    EXPECT_EQ(loc->curBlock, net.map->BlockAt(8, 9));
    EXPECT_FLOAT_EQ(loc->countTime, 0.f);
}

TEST_F(Locate, OnlySegmentsUnderFiftyToTheSideAreTaken) {
    RoadInfoNew* far = net.road("Far", along(0.f, 5.f, 20.f, 6));  // z = 5, also in block (8, 9)
    at({30, 0, 30});  // H 20 to the side, Far 25: the nearest wins
    EXPECT_EQ(loc->curWay, h);
    net.unregister(h);
    at({30, 0, 54.9f});
    EXPECT_FALSE(loc->crossFlag);
    EXPECT_EQ(loc->curWay, far);  // 49.9 to the side
    at({30, 0, 55});              // exactly 50 from Far: refused
    EXPECT_TRUE(loc->crossFlag);
}

TEST_F(Locate, EdgeRetriesSearchTheNeighbourAcrossXThenZButNotAtTheStrictLimits) {
    struct Case {
        const char* name;
        eng::vec3 p;
        bool found;
    };
    const Case cases[] = {
        {"81 into the block: retry right finds V", {81, 0, 60}, true},
        {"exactly 80 in: no retry", {80, 0, 60}, false},
        {"remainder of -150 is 50: no retry", {-150, 0, 60}, false},
    };
    net.unregister(h);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        at(c.p);
        EXPECT_EQ(!loc->crossFlag, c.found);
        if (c.found) {
            EXPECT_EQ(loc->curWay, v);
            EXPECT_EQ(loc->curBlock, net.map->BlockAt(9, 9));
        }
    }
}

TEST_F(Locate, ZRetryRunsWhenTheXRetryFindsNothing) {
    // A road only in block (8, 8), below the row of p; p is 15 into its block along z.
    RoadInfoNew* low = net.road("Low", along(0.f, -10.f, 20.f, 6));
    net.unregister(h);
    at({50, 0, 15});
    EXPECT_FALSE(loc->crossFlag);
    EXPECT_EQ(loc->curWay, low);
    EXPECT_EQ(loc->curBlock, net.map->BlockAt(8, 8));
    // 20 into the block: the test is strict.
    at({50, 0, 20});
    EXPECT_TRUE(loc->crossFlag);
}

TEST_F(Locate, RetriesStopAtTheFixedLimits) {
    // Roads just outside the retry reach: x <= -700 never looks left, z <= -800 never looks down.
    RoadInfoNew* west = net.road("West", {{-710, 0, 0}, {-710, 0, 20}, {-710, 0, 40}, {-710, 0, 60}});
    at({-695, 0, 30});  // rx = 5, x > -700: retries left and finds West
    EXPECT_EQ(loc->curWay, west);
    at({-700, 0, 30});  // rx = 0 but x = -700: no retry
    EXPECT_TRUE(loc->crossFlag);
}

TEST_F(Locate, PastTheLastPointSnapsToTheRoadEnd) {
    at({90, 0, 52});
    ASSERT_EQ(loc->playerLocation.point1, RoadNet::pt(h, 4));
    // Walked past x = 100: nothing brackets him (V is too far).
    net.unregister(v);
    at({104, 0, 52});
    EXPECT_TRUE(loc->crossFlag);
    EXPECT_EQ(loc->point1, nullptr);
    EXPECT_EQ(loc->playerLocation.point1, RoadNet::pt(h, 5));
    EXPECT_EQ(loc->playerLocation.point2, RoadNet::pt(h, 4));
    EXPECT_FLOAT_EQ(loc->playerLocation.distanceFromPoint1, 0.f);
    // From the first segment, walking off the start keeps point1 and zeroes the distance.
    at({10, 0, 52});
    at({-5, 0, 52});
    EXPECT_EQ(loc->playerLocation.point1, RoadNet::pt(h, 0));
    EXPECT_FLOAT_EQ(loc->playerLocation.distanceFromPoint1, 0.f);
}

TEST_F(Locate, OffTheGridKeepsThePreviousLocation) {
    at({25, 0, 47});
    const LocateInfoNew before = loc->playerLocation;
    for (eng::vec3 p : {eng::vec3(5000, 0, 5000), eng::vec3(-2000, 0, 0), eng::vec3(NAN, 0, 0)}) {
        at(p);
        EXPECT_TRUE(loc->crossFlag);
        EXPECT_EQ(loc->curBlock, nullptr);
        EXPECT_EQ(loc->playerLocation.point1, before.point1);
    }
    VirtualMapController none;
    none.GetPlayerLocation(eng::vec3(0, 0, 0));  // no grid wired
    EXPECT_TRUE(none.crossFlag);
}

// Spot search
// ------------------------------------------------------------------------------------------------

struct Spots : Locate {
    std::vector<std::tuple<RoadPointNew*, RoadPointNew*, float>> spots() {
        std::vector<std::tuple<RoadPointNew*, RoadPointNew*, float>> out;
        for (LocateInfoNew* s : loc->npcProducePos)
            out.emplace_back(s->point1, s->point2, s->distanceFromPoint1);
        return out;
    }
    using Spot = std::tuple<RoadPointNew*, RoadPointNew*, float>;
    Spot S(RoadInfoNew* r, int i, RoadInfoNew* r2, int j, float d) {
        return {RoadNet::pt(r, i), RoadNet::pt(r2, j), d};
    }
};

TEST_F(Spots, ShortDistancesFallOnThePlayersOwnSegment) {
    at({25, 0, 50});  // on (H1, H2), 5 from H1
    loc->GetNpcProducePosByRoad(3.f);
    EXPECT_EQ(spots(), (std::vector<Spot>{S(h, 1, h, 2, 2.f), S(h, 2, h, 1, 12.f)}));
    loc->GetNpcProducePosByRoad(0.f);
    EXPECT_EQ(spots(), (std::vector<Spot>{S(h, 1, h, 2, 5.f), S(h, 2, h, 1, 15.f)}));
}

TEST_F(Spots, TheWalkFollowsTheRoadAndEndsAnEndSegmentAtItsInnerPoint) {
    at({45, 0, 50});  // on (H2, H3), 5 from H2
    loc->GetNpcProducePosByRoad(20.f);
    EXPECT_EQ(spots(), (std::vector<Spot>{S(h, 2, h, 1, 15.f), S(h, 3, h, 4, 5.f)}));
    // 30 back ends on (H1, H0), an end segment by the crossing: the spot is its inner point H1.
    loc->GetNpcProducePosByRoad(30.f);
    EXPECT_EQ(spots(), (std::vector<Spot>{S(h, 1, h, 0, 0.f), S(h, 3, h, 4, 15.f)}));
    // 50 forward ends on (H4, H5): at H4.
    loc->GetNpcProducePosByRoad(50.f);
    EXPECT_EQ(spots(), (std::vector<Spot>{S(h, 4, h, 5, 0.f)}));
    // 10: own-segment spot toward H2 side is at 5 - 10 < 0, so it walks: (H2, H1) at 5.
    loc->GetNpcProducePosByRoad(10.f);
    EXPECT_EQ(spots(), (std::vector<Spot>{S(h, 2, h, 1, 5.f), S(h, 3, h, 2, 5.f)}));
}

TEST_F(Spots, HopsAcrossACrossingCostNothingButNeverHopTwice) {
    // K continues H at x = 100 (plain joint); M is a third road whose end also sits there.
    RoadInfoNew* k = net.road("K", along(100.f, 50.f, 20.f, 6));
    RoadInfoNew* m = net.road("M", {{100, 0, 50}, {100, 0, 70}, {100, 0, 90}, {100, 0, 110}, {100, 0, 130}});
    net.link(h, 5, 1, k, 0);
    net.link(h, 5, 2, m, 0);
    net.link(k, 0, 1, h, 5);
    net.link(k, 0, 2, m, 0);
    net.link(m, 0, 1, h, 5);
    net.link(m, 0, 2, k, 0);
    at({85, 0, 50});  // on (H4, H5), 5 from H4
    loc->GetNpcProducePosByRoad(40.f);
    // point2 side: 15 to H5, hop to K0 and M0 for free, then 20 along each: (K1, K2) and (M1, M2) at 5.
    // From K0 the walk does not hop on to M0 (it came from a road end).
    EXPECT_EQ(spots(), (std::vector<Spot>{S(h, 3, h, 2, 15.f), S(k, 1, k, 2, 5.f), S(m, 1, m, 2, 5.f)}));
    // 30: across the crossing the walk ends inside each road's first segment: at its inner point.
    loc->GetNpcProducePosByRoad(30.f);
    EXPECT_EQ(spots(), (std::vector<Spot>{S(h, 3, h, 2, 5.f), S(k, 1, k, 0, 0.f), S(m, 1, m, 0, 0.f)}));
    // A road of three points lies by both its crossings: it holds no spot, nor does one of two.
    RoadInfoNew* three = net.road("Three", {{100, 0, 50}, {100, 0, 30}, {100, 0, 10}});
    RoadInfoNew* two = net.road("Two", {{100, 0, 50}, {120, 0, 30}});
    net.link(h, 5, 2, three, 0);  // in M's slot
    net.link(h, 5, 3, two, 0);
    for (float dis : {20.f, 30.f, 40.f}) {
        loc->GetNpcProducePosByRoad(dis);
        for (LocateInfoNew* spot : loc->npcProducePos) {
            EXPECT_NE(spot->point1->roadInfo.get(), three) << dis;
            EXPECT_NE(spot->point1->roadInfo.get(), two) << dis;
        }
    }
}

// Three blocks' roads in a row, as the city's straight roads are made: points 10 and 20 in from each end
// and one long middle segment (41), ends joined across the crossings. Wherever a player stands on the
// middle segment, the on-foot distance must give him a spot ahead and one behind, about that far down the
// road: dropping the walks that end on an end segment left the middle half of the block with none.
TEST(SpotWalk, EveryStandAlongABlocksMiddleSegmentHasASpotAheadAndBehind) {
    RoadNet net;
    auto block = [&](const char* name, float x0) {
        return net.road(name, {{x0, 0, 50},
                               {x0 + 10, 0, 50},
                               {x0 + 20, 0, 50},
                               {x0 + 61, 0, 50},
                               {x0 + 71, 0, 50},
                               {x0 + 81, 0, 50}});
    };
    RoadInfoNew* west = block("West", -100.f);
    RoadInfoNew* mid = block("Mid", 0.f);
    RoadInfoNew* east = block("East", 100.f);
    net.link(west, 5, 1, mid, 0);
    net.link(mid, 0, 1, west, 5);
    net.link(mid, 5, 1, east, 0);
    net.link(east, 0, 1, mid, 5);
    auto* loc = net.root->add<VirtualMapController>();
    loc->blockMap = net.map;
    loc->locateNewList.resize(8);
    constexpr float kDis = 40.f;
    for (float d = 0.5f; d < 41.f; d += 1.f) {
        const float px = 20.f + d;
        SCOPED_TRACE("player " + std::to_string(d) + " along the middle segment");
        loc->GetPlayerLocation(eng::vec3(px, 0.f, 50.f));
        ASSERT_EQ(loc->playerLocation.point1, RoadNet::pt(mid, 2));
        loc->GetNpcProducePosByRoad(kDis);
        bool ahead = false, behind = false;
        for (const LocateInfoNew* s : loc->npcProducePos) {
            const eng::vec3 a = s->point1->position, b = s->point2->position;
            const float x = (a + eng::safeNormal(b - a) * s->distanceFromPoint1).x;
            // Between the last inner point short of the distance and the first past it: within 10 of it.
            const float along = std::fabs(x - px);
            EXPECT_GE(along, kDis - 10.f) << x;
            if (x > px && along <= kDis + 10.f + 19.f) ahead = true;  // + a crossing's width
            if (x < px && along <= kDis + 10.f + 19.f) behind = true;
        }
        EXPECT_TRUE(ahead);
        EXPECT_TRUE(behind);
    }
}

TEST_F(Spots, CapacityCapsTheSpotsAndANeverLocatedPlayerGetsNone) {
    at({45, 0, 50});
    loc->locateNewList.resize(1);
    loc->GetNpcProducePosByRoad(10.f);
    EXPECT_EQ(spots().size(), 1u);
    loc->locateNewList.clear();
    loc->GetNpcProducePosByRoad(10.f);
    EXPECT_TRUE(spots().empty());

    VirtualMapController fresh;
    fresh.locateNewList.resize(4);
    fresh.GetNpcProducePosByRoad(10.f);
    EXPECT_TRUE(fresh.npcProducePos.empty());
}

TEST_F(Spots, AWalkAroundAZeroLengthLoopEnds) {
    // Damaged links: three inner points linked in a circle at no distance.
    RoadInfoNew* r = net.road("Loop", along(300.f, 50.f, 0.f, 5));
    net.link(r, 1, 0, r, 3);
    net.link(r, 3, 1, r, 1);
    at({25, 0, 50});
    loc->playerLocation = LocateInfoNew(RoadNet::pt(r, 2), RoadNet::pt(r, 1), 0.f);
    loc->GetNpcProducePosByRoad(5.f);  // would recurse forever without the visit budget
    EXPECT_TRUE(spots().empty());
}

// The maps' locator
// ------------------------------------------------------------------------------------------

TEST_F(Locate, MapLocatorKeepsThePlayerOnHisPreviousRoadWithinThirty) {
    auto* mini = net.root->add<VirtualminiMapController>();
    EXPECT_EQ(VirtualminiMapController::instance.get(), mini);
    mini->blockMap = net.map;
    mini->GetPlayerLocation({112, 0, 80});
    ASSERT_EQ(mini->curWay, v);
    // The block no longer lists V: the second pass still finds him 25 from it.
    net.unregister(v);
    mini->GetPlayerLocation({135, 0, 80});
    EXPECT_FALSE(mini->crossFlag);
    EXPECT_EQ(mini->playerLocation.point1, RoadNet::pt(v, 3));
    EXPECT_EQ(mini->preWay, v);
    mini->GetPlayerLocation({140, 0, 80});  // exactly 30: refused, and the previous road is forgotten
    EXPECT_TRUE(mini->crossFlag);
    EXPECT_EQ(mini->preWay, nullptr);
    mini->GetPlayerLocation({135, 0, 80});
    EXPECT_TRUE(mini->crossFlag);

    mini->GetTargetLocation({30, 0, 40});
    EXPECT_FALSE(mini->targetCrossFlag);
    EXPECT_EQ(mini->targetLocation.point1, RoadNet::pt(h, 1));
    mini->GetTargetLocation({5000, 0, 0});
    EXPECT_TRUE(mini->targetCrossFlag);
    EXPECT_EQ(mini->targetLocation.point1, RoadNet::pt(h, 1));
}

}  // namespace
}  // namespace city::test
