#include <gtest/gtest.h>

#include <limits>

#include "authoring/bake/RoadPathBuilder.h"
#include "game/city/tests/RoadFixture.h"

namespace city::bake {
namespace {

using test::along;
using test::RoadNet;
constexpr float kInf = std::numeric_limits<float>::infinity();

// A square loop of four roads, A -> B -> C -> D -> A, joined end to end (plain joints of length 0), and a
// crossing hop of 19 from A's last end to E's first end.
struct Loop : ::testing::Test {
    RoadNet net;
    RoadInfoNew *a, *b, *c, *d, *e;
    RoadPathInfo* paths = nullptr;
    void SetUp() override {
        a = net.road("A", along(0, 0, 10, 5));                      // 0..40 along x at z 0
        b = net.road("B", {{40, 0, 0}, {40, 0, 20}, {40, 0, 40}});  // up x = 40
        c = net.road("C", {{40, 0, 40}, {20, 0, 40}, {0, 0, 40}});  // back along z = 40
        d = net.road("D", {{0, 0, 40}, {0, 0, 20}, {0, 0, 0}});     // down x = 0
        e = net.road("E", {{59, 0, 0}, {80, 0, 0}});
        join(a, 4, b, 0);
        join(b, 2, c, 0);
        join(c, 2, d, 0);
        join(d, 2, a, 0);
        net.link(a, 4, 2, e, 0);
        net.link(e, 0, 1, a, 4);
        paths = net.root->add<RoadPathInfo>();
    }
    void join(RoadInfoNew* x, int i, RoadInfoNew* y, int j) {
        net.link(x, i, 1, y, j);
        net.link(y, j, 1, x, i);
    }
};

TEST_F(Loop, RoadStepsCostTheirLengthAndHopsTheirSlotDistance) {
    std::vector<std::string> errors;
    ASSERT_TRUE(RoadPathBuilder::Build(*net.list, *paths, errors));
    ASSERT_EQ(paths->VP.size(), 10u);
    EXPECT_EQ(paths->VP[1].pointIndex, 4);
    EXPECT_EQ(paths->VP[3].pointIndex, 2);
    EXPECT_FLOAT_EQ(paths->Distance(0, 1), 40.f);  // along A
    EXPECT_EQ(paths->DP[0].Pot[1], 1);
    EXPECT_FLOAT_EQ(paths->Distance(1, 2), 0.f);   // plain joint
    EXPECT_FLOAT_EQ(paths->Distance(1, 8), 19.f);  // crossing hop
    EXPECT_FLOAT_EQ(paths->Distance(0, 0), 0.f);
    EXPECT_EQ(paths->DP[4].Pot[4], 4);
    // C's far end to A's last end: round the loop the short way, through D and A (40 + 40) or B (40 + 40):
    // the first found stays.
    EXPECT_FLOAT_EQ(paths->Distance(5, 1), 80.f);
    for (int v = 0; v < 10; ++v)
        for (int w = 0; w < 10; ++w) EXPECT_FLOAT_EQ(paths->Distance(v, w), paths->Distance(w, v));
    EXPECT_TRUE(RoadPathBuilder::Check(*net.list, *paths, errors)) << errors.front();

    // The game's query over these tables walks point by point from A to E.
    roadInfoListNew::instance = net.list;
    const auto route = paths->Getpath(RoadNet::pt(a, 1), RoadNet::pt(e, 1));
    ASSERT_FALSE(route.empty());
    EXPECT_EQ(route.front(), RoadNet::pt(a, 1));
    EXPECT_EQ(route.back(), RoadNet::pt(e, 1));
    EXPECT_EQ(route.size(), 6u);  // A1 A2 A3 A4 E0 E1
}

TEST_F(Loop, UnreachableRoadsAreInfiniteWithNoNextHopAndFailTheCheck) {
    RoadInfoNew* lone = net.road("Lone", along(300, 300, 10, 3));
    std::vector<std::string> errors;
    ASSERT_TRUE(RoadPathBuilder::Build(*net.list, *paths, errors));
    EXPECT_EQ(paths->Distance(0, 10), kInf);
    EXPECT_EQ(paths->DP[0].Pot[10], -1);
    EXPECT_FALSE(RoadPathBuilder::Check(*net.list, *paths, errors));
    EXPECT_NE(errors.front().find("no route from A (first end) to Lone (first end)"), std::string::npos);
    // The game's query gives no route rather than a walk that never arrives.
    roadInfoListNew::instance = net.list;
    EXPECT_TRUE(paths->Getpath(RoadNet::pt(a, 1), RoadNet::pt(lone, 1)).empty());
}

TEST_F(Loop, ASlotLeadingIntoTheMiddleOfARoadIsAnError) {
    net.link(e, 0, 2, a, 2);
    std::vector<std::string> errors;
    EXPECT_FALSE(RoadPathBuilder::Build(*net.list, *paths, errors));
    EXPECT_EQ(errors.front(), "road E: a crossing slot leads to a point that is no road end");
}

}  // namespace
}  // namespace city::bake
