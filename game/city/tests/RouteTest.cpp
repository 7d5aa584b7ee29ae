#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "game/city/RoadPathInfo.h"
#include "game/city/tests/RoadFixture.h"

namespace city::test {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();

// Three roads in a row, A -> B -> C, joined end to end; vertices 2i and 2i + 1 are road i's ends.
struct Chain : ::testing::Test {
    RoadNet net;
    RoadInfoNew* a = nullptr;
    RoadInfoNew* b = nullptr;
    RoadInfoNew* c = nullptr;
    RoadPathInfo* path = nullptr;

    void SetUp() override {
        a = net.road("A", along(0.f, 50.f, 10.f, 4));   // 0..30
        b = net.road("B", along(30.f, 50.f, 10.f, 4));  // 30..60
        c = net.road("C", along(60.f, 50.f, 10.f, 4));  // 60..90
        net.link(a, 3, 1, b, 0);
        net.link(b, 0, 1, a, 3);
        net.link(b, 3, 1, c, 0);
        net.link(c, 0, 1, b, 3);
        path = net.root->add<RoadPathInfo>();
        for (int i = 0; i < 3; ++i) {
            path->VP.emplace_back(i, 0);
            path->VP.emplace_back(i, 3);
        }
        // Positions of the six vertices along x: 0, 30, 30, 60, 60, 90.
        const float x[6] = {0, 30, 30, 60, 60, 90};
        path->DP.resize(6);
        for (int v = 0; v < 6; ++v) {
            for (int w = 0; w < 6; ++w) {
                path->DP[v].Dis.push_back(std::abs(x[v] - x[w]));
                // Next hop toward w along the chain: alternately along a road and across a joint.
                path->DP[v].Pot.push_back(v < w ? v + 1 : v > w ? v - 1 : v);
            }
        }
    }
    RoadPointNew* p(RoadInfoNew* r, int i) { return RoadNet::pt(r, i); }
    std::vector<RoadPointNew*> seq(std::initializer_list<std::pair<RoadInfoNew*, int>> l) {
        std::vector<RoadPointNew*> v;
        for (auto [r, i] : l) v.push_back(p(r, i));
        return v;
    }
};

TEST_F(Chain, SameRoadRunsBetweenTheIndicesInEitherDirection) {
    EXPECT_EQ(path->Getpath(p(b, 1), p(b, 3)), seq({{b, 1}, {b, 2}, {b, 3}}));
    EXPECT_EQ(path->Getpath(p(b, 3), p(b, 0)), seq({{b, 3}, {b, 2}, {b, 1}, {b, 0}}));
    EXPECT_EQ(path->Getpath(p(b, 2), p(b, 2)), seq({{b, 2}}));
}

TEST_F(Chain, CrossRoadRouteWalksOutAlongTheRoadsAndIntoTheEndRoad) {
    EXPECT_EQ(path->Getpath(p(a, 1), p(c, 2)),
              seq({{a, 1}, {a, 2}, {a, 3}, {b, 0}, {b, 1}, {b, 2}, {b, 3}, {c, 0}, {c, 1}, {c, 2}}));
    EXPECT_EQ(path->Getpath(p(c, 2), p(a, 1)),
              seq({{c, 2}, {c, 1}, {c, 0}, {b, 3}, {b, 2}, {b, 1}, {b, 0}, {a, 3}, {a, 2}, {a, 1}}));
}

TEST_F(Chain, StartOnTheExitVertexIsListedTwiceAndEndOnTheEntryVertexOnce) {
    EXPECT_EQ(path->Getpath(p(a, 3), p(b, 0)), seq({{a, 3}, {a, 3}, {b, 0}}));
    EXPECT_EQ(path->Getpath(p(a, 2), p(b, 0)), seq({{a, 2}, {a, 3}, {b, 0}}));
}

TEST_F(Chain, EndChoiceTakesTheShortestWayThroughEachPairAndTheEarlierPairOnTies) {
    // Start on A at x 10, end on C at x 70: the way along the roads adds 10 to leave A by its first end and
    // 20 by its last, 10 to enter C by its first end and 20 by its last. Each pair's total is given.
    struct Case {
        const char* name;
        float fF, lF, fL, lL;  // Dis(sF,eF), Dis(sL,eF), Dis(sF,eL), Dis(sL,eL)
        eng::vec2 expected;
    };
    const Case cases[] = {
        {"all totals equal: (sF, eF)", 30, 20, 20, 10, {0, 0}},  // 50 each
        {"(sL, eF) shortest", 30, 19, 20, 10, {3, 0}},
        {"(sF, eL) shortest", 30, 20, 19, 10, {0, 3}},
        {"(sL, eL) shortest", 30, 20, 20, 9, {3, 3}},
        {"tie of (sL, eF) and (sL, eL)", 30, 19, 20, 9, {3, 0}},
        {"tie of (sF, eL) and (sL, eL)", 30, 20, 19, 9, {0, 3}},
        {"(sL, eF) nearer in the tables, farther along the roads", 20, 18, 40, 40, {0, 0}},
        {"(sL, eL) nearest in the tables, farthest along the roads", 25, 25, 25, 24, {0, 0}},
        {"only (sL, eL) reachable", kInf, kInf, kInf, 7, {3, 3}},
        {"nothing reachable: (sF, eF)", kInf, kInf, kInf, kInf, {0, 0}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // start on A (vertices 0, 1), end on C (vertices 4, 5)
        path->DP[0].Dis[4] = k.fF;
        path->DP[1].Dis[4] = k.lF;
        path->DP[0].Dis[5] = k.fL;
        path->DP[1].Dis[5] = k.lL;
        EXPECT_EQ(path->FindTwoWayShortCrosspoint(p(a, 1), p(c, 1)), k.expected);
    }
}

TEST_F(Chain, BrokenTablesGiveAnEmptyRouteInsteadOfAnEndlessWalk) {
    struct Case {
        const char* name;
        std::function<void(RoadPathInfo&)> damage;
    };
    const Case cases[] = {
        {"unreachable pair", [](RoadPathInfo& t) { t.DP[1].Pot[4] = -1; }},
        {"hops that circle",
         [](RoadPathInfo& t) {
             t.DP[1].Pot[4] = 2;
             t.DP[2].Pot[4] = 1;
         }},
        {"hop out of range", [](RoadPathInfo& t) { t.DP[1].Pot[4] = 99; }},
        {"short rows", [](RoadPathInfo& t) { t.DP[1].Pot.resize(2); }},
        {"missing rows", [](RoadPathInfo& t) { t.DP.resize(1); }},
        {"vertex on a missing road", [](RoadPathInfo& t) { t.VP[2].roadIndex = 42; }},
        {"no vertices", [](RoadPathInfo& t) { t.VP.clear(); }},
    };
    const auto vp = path->VP;
    const auto dp = path->DP;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        path->VP = vp;
        path->DP = dp;
        k.damage(*path);
        EXPECT_TRUE(path->Getpath(p(a, 1), p(c, 2)).empty());
    }
    EXPECT_TRUE(path->Getpath(nullptr, p(c, 2)).empty());
    RoadPointNew loose;
    EXPECT_TRUE(path->Getpath(&loose, p(c, 2)).empty());
}

}  // namespace
}  // namespace city::test
