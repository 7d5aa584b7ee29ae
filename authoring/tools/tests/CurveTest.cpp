/*
 * Evaluates the curve types against ends and velocities worked out by hand, then runs the editor
 * steps that turn sketched roads into points, road records and splines. The set-up tests raise a
 * run flag and call onFrame directly, with no engine loop, so what one call leaves behind is what
 * the next one starts from. The way-point step comes before the point generator, which is handed
 * the road list.
 */
#include <gtest/gtest.h>

#include "authoring/tools/CRSpline.h"
#include "authoring/tools/CubicBez.h"
#include "authoring/tools/DrawLineObj.h"
#include "authoring/tools/GenerateCurveRoadPoint.h"
#include "authoring/tools/GneerateWayPoint.h"
#include "authoring/tools/QuadBez.h"
#include "authoring/tools/tests/ToolFixture.h"
#include "engine/edit/LineSink.h"
#include "engine/math/Math.h"

namespace city::test {
namespace {

// Compares by distance, so one tolerance covers all three axes. The failure text gives only x and
// z of the first argument.
void expectNear(eng::vec3 a, eng::vec3 b) {
    EXPECT_NEAR(eng::distance(a, b), 0.f, 1e-4f) << a.x << "," << a.z;
}

TEST(Curves, EndsAndStartVelocities) {
    const eng::vec3 a(0, 0, 0), b(10, 0, 0), c(10, 0, 10), d(0, 0, 10);
    // Both ends come before the control point: start a, end c, control b. The starting velocity is
    // 2 * (b - a) = (20, 0, 0).
    QuadBez q(a, c, b);
    expectNear(q.Interp(0), a);
    expectNear(q.Interp(1), c);
    expectNear(q.Velocity(0), 2.f * (b - a));
    // Ends first again, then the two controls. At the far end 3 * (d - c) gives (-30, 0, 0).
    CubicBez k(a, d, b, c);
    expectNear(k.Interp(0), a);
    expectNear(k.Interp(1), d);
    expectNear(k.Velocity(0), 3.f * (b - a));
    expectNear(k.Velocity(1), 3.f * (d - c));

    // Four control points: the curve runs from the second to the third.
    CRSpline s({a, b, c, d});
    expectNear(s.Interp(0), b);
    expectNear(s.Interp(1), c);
    // Half the chord between the neighbours of b: (5, 0, 5).
    expectNear(s.Velocity(0), 0.5f * (c - a));
    EXPECT_EQ(CRSpline({a, b, c}).Interp(0.5f), eng::vec3(0.f));  // too few points: no curve

    eng::LineSink sink;
    q.GizmoDraw(sink, 0.5f);
    EXPECT_EQ(sink.lines().size(), 23u);  // two control legs, twenty segments, the velocity
    EXPECT_EQ(sink.lines().front().colour, eng::Colour(1, 0, 0, 1));
    EXPECT_EQ(sink.lines().back().colour, eng::Colour(0, 0, 1, 1));
}

TEST(Curves, TheObjectSplineReadsItsControlPointsWhenEvaluated) {
    Sketch s;
    std::vector<eng::Ref<eng::Node>> pts;
    for (int k = 0; k < 4; ++k) {
        eng::Node* n = s.w.create("c" + std::to_string(k));
        n->setPos(eng::vec3(10.f * static_cast<float>(k), 0, 0));
        pts.emplace_back(n);
    }
    MyCRSpline spline(pts);
    expectNear(spline.Interp(0), eng::vec3(10, 0, 0));
    // Moved after the spline was built. A spline that had copied positions at construction would
    // still end at (20, 0, 0).
    pts[2]->setPos(eng::vec3(20, 0, 5));
    expectNear(spline.Interp(1), eng::vec3(20, 0, 5));
}

TEST(CurveSetUp, FixedCountPlacesPointsWithoutTheFloorLayer) {
    Sketch s;
    s.road("C", {{0, 0}, {10, 0}, {20, 10}, {30, 10}, {40, 0}});
    auto* way = s.toolObj->add<GneerateWayPoint>();
    way->wayRoot = s.root;
    way->runAddComponentFlag = way->runAddRoadInfoComponentFlag = true;
    way->onFrame();
    auto* gen = s.toolObj->add<GenerateCurveRoadPoint>();
    gen->roadList = s.root->find<RoadInfoList>();
    gen->roadPointResource = s.pointTmpl.get();
    gen->AddPointNum = 4;
    gen->runFlag = true;
    gen->onFrame();
    eng::Node* c = s.root->findChild("C");
    ASSERT_EQ(c->childCount(), 6);  // RoadPoint0, four points, the copy of the last control point
    EXPECT_EQ(c->child(0)->name(), "RoadPoint0");
    EXPECT_EQ(c->child(1)->name(), "RoadPoint1");
    EXPECT_EQ(c->child(5)->name(), "RoadPoint5");
    // The generated points run from the second control point to the second-to-last, both included.
    expectNear(c->child(1)->pos(), eng::vec3(10, 0, 0));
    expectNear(c->child(4)->pos(), eng::vec3(30, 0, 10));
    EXPECT_NE(c->child(2)->layer(), eng::layerOf("Floor"));

    gen->AddPointNum = 1;
    gen->runFlag = true;
    gen->onFrame();
    EXPECT_TRUE(eng::Log::contains("GenerateCurveRoadPoint: AddPointNum must be at least 2"));
}

TEST(CurveSetUp, WayPointsMarkThreeChildrenStraightAndNeverClearTheFlag) {
    Sketch s;
    s.road("Three", {{0, 0}, {10, 0}, {20, 0}});
    s.road("Five", {{0, 50}, {10, 50}, {20, 50}, {30, 50}, {40, 50}});
    auto* way = s.toolObj->add<GneerateWayPoint>();
    way->wayRoot = s.root;
    way->runAddRoadInfoComponentFlag = true;
    way->onFrame();
    RoadInfoList* list = s.root->find<RoadInfoList>();
    ASSERT_EQ(list->roadInfoList.size(), 2u);
    EXPECT_TRUE(s.older("Three")->straitRoadFlag);
    EXPECT_FALSE(s.older("Five")->straitRoadFlag);
    EXPECT_EQ(s.older("Five")->roadPointList.size(), 5u);
    // Five points do not count as straight, so a step that recomputed the flag would lower it
    // again on the second run.
    s.older("Five")->straitRoadFlag = true;
    way->runAddRoadInfoComponentFlag = true;
    way->onFrame();
    EXPECT_TRUE(s.older("Five")->straitRoadFlag);
}

TEST(CurveSetUp, SplineCollectionAppendsOnEachRunUnlessItRebuilds) {
    Sketch s;
    s.road("Short", {{0, 0}, {10, 0}});
    s.road("Curve", {{0, 50}, {10, 50}, {20, 60}, {30, 60}});
    auto* draw = s.toolObj->add<DrawLineObj>();
    draw->root = s.root;
    // Each run files Short, with two points, as a line and Curve, with four, as a spline, so two
    // runs leave two of each.
    for (int run = 0; run < 2; ++run) {
        draw->runFlag = true;
        draw->onFrame();
    }
    EXPECT_EQ(draw->lineRoad.size(), 2u);
    EXPECT_EQ(draw->crSpline.size(), 2u);
    draw->useMyCRSplineFlag = true;
    draw->runFlag = true;
    draw->onFrame();
    // One, not three: with useMyCRSplineFlag up, the run empties the line list before filling it.
    EXPECT_EQ(draw->lineRoad.size(), 1u);
    EXPECT_EQ(draw->myCRSpline.size(), 1u);
}

}  // namespace
}  // namespace city::test
