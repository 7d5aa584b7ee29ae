/*
 * Takes sketched roads through the whole chain: points are generated, roads registered in map
 * blocks and ends linked, and then light groups, a crossing graph and a table of shortest paths
 * are built on those links. buildOlder runs before the other tools, which read the road data it
 * leaves. The crossing graph and the path table are given two onFrame calls for each request.
 * Running the graph again adds to its links, so the counts expected here depend on how many runs
 * came before.
 */
#include <gtest/gtest.h>

#include <limits>

#include "authoring/tools/CrossPointEdit.h"
#include "authoring/tools/InitMiniMapCrossPoint.h"
#include "authoring/tools/InitSearchPathInfo.h"
#include "authoring/tools/tests/ToolFixture.h"
#include "engine/math/Math.h"
#include "game/city/CrossingPoint.h"

namespace city::test {
namespace {

using Names = std::vector<std::string>;

// The lengths lie on both sides of the limit. At exactly 30 a road keeps its two ends; at 31 it
// already gains four points between them.
TEST(PointGeneration, StraightRoadsGainSidePointsOnlyAboveThirtyAndFaceTheirFirstEnd) {
    Sketch s;
    s.road("L", {{-40.5f, -50}, {40.5f, -50}});  // 81 long
    s.road("E", {{0, 0}, {30, 0}});              // exactly 30
    s.road("F", {{0, 100}, {31, 100}});          // 31
    s.buildOlder();
    EXPECT_EQ(eng::Log::errorCount(), 0);
    // List order runs from one end to the other. The last digit counts away from the nearer end,
    // which is why 022 comes before 021 in the second half.
    EXPECT_EQ(s.names("L"),
              (Names{"L_point01", "L_point011", "L_point012", "L_point022", "L_point021", "L_point02"}));
    EXPECT_EQ(s.names("E"), (Names{"E_point01", "E_point02"}));
    EXPECT_EQ(s.older("F")->roadPointList.size(), 6u);
    EXPECT_TRUE(s.older("L")->straitRoadFlag);
    for (auto& p : s.older("L")->roadPointList) {
        EXPECT_NEAR(p->Forward().x, -1.f, 1e-5f);  // from the last end toward the first
        // A generated name is one character longer than that of an end. Only generated points go
        // on the Floor layer; the authored ends keep theirs.
        const bool generated = p->node()->name().size() > std::string("L_point01").size();
        EXPECT_EQ(p->node()->layer() == eng::layerOf("Floor"), generated) << p->node()->name();
        EXPECT_EQ(p->roadInfo.get(), s.older("L"));
    }
    // The second inner point stands 20 from the first end: -40.5 + 20 = -20.5.
    EXPECT_NEAR(s.older("L")->At(2)->Position().x, -20.5f, 1e-4f);
    // The temporary samples are gone.
    EXPECT_EQ(s.root->findChild("L")->childCount(), 6);
}

TEST(PointGeneration, CurvesGetPointsAtEvenParameterStepsNamedInOrder) {
    Sketch s;
    // Quarter circle of radius 40 around (-110, -10): the polyline P1..P4 is 62.1 long, so 12 points.
    s.road("CSW", {{-90, -50}, {-110, -50}, {-130, -44.64f}, {-144.64f, -30}, {-150, -10}, {-150, 10}});
    s.buildOlder();
    EXPECT_EQ(eng::Log::errorCount(), 0);
    // A length of 62.1 gives 12 points, or about one for each 5 units.
    EXPECT_EQ(s.gen->AddPointNum, 12);
    Names expected;
    // Fourteen names: the 12 curve points and, around them, the first and last control points.
    for (int i = 0; i <= 13; ++i) expected.push_back("RoadPoint" + std::to_string(i));
    EXPECT_EQ(s.names("CSW"), expected);
    RoadInfo* c = s.older("CSW");
    EXPECT_FALSE(c->straitRoadFlag);
    // Interp(0) and Interp(1) are the second and second-to-last control points.
    EXPECT_NEAR(eng::distance(c->At(1)->Position(), eng::vec3(-110, 0, -50)), 0.f, 1e-3f);
    EXPECT_NEAR(eng::distance(c->At(12)->Position(), eng::vec3(-150, 0, -10)), 0.f, 1e-3f);
    // The spline passes through control points on the circle but only comes close to the arc
    // between them, hence the wide tolerance.
    for (int i = 1; i <= 12; ++i)
        EXPECT_NEAR(eng::distance(c->At(i)->Position(), eng::vec3(-110, 0, -10)), 40.f, 0.45f) << i;
    // The control points keep their places and get no links.
    EXPECT_NEAR(c->At(13)->Position().z, 10.f, 1e-4f);
    EXPECT_TRUE(c->At(0)->linkPoint.empty());
    EXPECT_TRUE(c->At(13)->linkPoint.empty());
    EXPECT_EQ(c->At(1)->linkPoint.size(), 1u);  // its neighbour only: nothing to join
}

TEST(PointGeneration, BadSketchesAreErrorsNamingTheRoad) {
    struct Case {
        const char* name;
        std::vector<eng::vec2> pts;
        const char* message;
    };
    // Each sketch breaks one rule. In the first, the curve runs only from the second point to the
    // third, a length of 1.
    const Case cases[] = {
        {"short curve", {{0, 0}, {1, 0}, {2, 0}, {3, 0}}, "road C: the curve is too short for two points"},
        {"three points", {{0, 0}, {10, 0}, {20, 0}}, "road C: a curve needs at least four points"},
        {"off the grid", {{0, 0}, {0, 1200}}, "road C leaves the block grid"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // A new sketch for each case, so that no road C from the case before is still in the tree.
        Sketch s;
        s.road("C", k.pts);
        s.buildOlder();
        EXPECT_TRUE(eng::Log::contains(k.message));
    }
    Sketch s;
    s.road("M", {{0, 0}, {10, 0}});
    // Ends are found by name, so one without the zero counts as missing although the node is
    // there.
    s.root->findChild("M")->child(1)->setName("M_point2");
    s.buildOlder();
    EXPECT_TRUE(eng::Log::contains("road M: point M_point02 is missing"));
}

TEST(PointGeneration, ARoadNamedWithRoadKeepsItsAuthoredEnds) {
    Sketch s;
    s.road("MainRoad", {{0, 0}, {50, 0}});
    s.buildOlder();
    // At 50 the road is above the limit of 30 and gains its four inner points; the authored end
    // must still lead the list.
    EXPECT_EQ(s.older("MainRoad")->roadPointList.size(), 6u);
    EXPECT_EQ(s.older("MainRoad")->roadPointList.front()->node()->name(), "MainRoad_point01");
}

TEST(BlockRegistration, StraightRoadsAreRegisteredWhereTheirSamplesFall) {
    Sketch s;
    s.road("Long", {{-150, 50}, {60, 50}});  // samples every 10 cross columns 6 to 8
    // Only 2 long, shorter than the sample step, but it crosses the border at x = -100, so both
    // columns 6 and 7 must list it.
    s.road("Short", {{-101, -50}, {-99, -50}});
    s.buildOlder();
    BlockMapDate* map = s.root->find<BlockMapDate>();
    ASSERT_EQ(map->blockLine.size(), 18u);
    ASSERT_EQ(map->blockLine[0].blockLine.size(), 16u);
    auto roadsAt = [&](int c, int r) { return map->BlockAt(c, r)->roadList.size(); };
    EXPECT_EQ(roadsAt(6, 9), 1u);
    EXPECT_EQ(roadsAt(7, 9), 1u);
    EXPECT_EQ(roadsAt(8, 9), 1u);
    EXPECT_EQ(roadsAt(9, 9), 0u);
    EXPECT_EQ(roadsAt(6, 8), 1u);  // Short: the blocks of its two ends
    EXPECT_EQ(roadsAt(7, 8), 1u);
}

TEST(OlderLinks, EndsJoinWithinReachAndInnerPointsLinkTheirNeighbours) {
    Sketch s;
    s.road("A", {{0, 0}, {40, 0}});
    s.road("B", {{40, 0}, {80, 0}});    // joins A's last end
    s.road("C", {{100, 0}, {140, 0}});  // exactly 20 from B's end: not joined
    s.buildOlder();
    RoadInfo* a = s.older("A");
    RoadInfo* b = s.older("B");
    RoadPointInfo* aLast = a->roadPointList.back().get();
    // The road's own neighbour comes first and the joined end after it. roadDistance runs parallel
    // to this list: 10 back to the inner point, 0 to B's end at the same place.
    ASSERT_EQ(aLast->linkPoint.size(), 2u);
    EXPECT_EQ(aLast->linkPoint[0].get(), a->At(4));
    EXPECT_EQ(aLast->linkPoint[1].get(), b->At(0));
    EXPECT_FLOAT_EQ(aLast->roadDistance[0], 10.f);
    EXPECT_FLOAT_EQ(aLast->roadDistance[1], 0.f);
    EXPECT_EQ(a->At(2)->linkPoint.size(), 2u);
    // An inner point lists the point before it first.
    EXPECT_EQ(a->At(2)->linkPoint[0].get(), a->At(1));
    // B ends at 80 and C begins at 100. The reach is strict, so at exactly 20 only the neighbour
    // on B itself remains.
    EXPECT_EQ(b->roadPointList.back()->linkPoint.size(), 1u);
}

// Light groups and the crossing graph ---------------------------------------------------------------------

// A four-way crossing at the origin: four roads whose ends sit 9.5 from the centre.
void fourWay(Sketch& s) {
    // Opposite ends are 19 apart and adjacent ones about 13.4, all under the joining reach of 20.
    // Each inner end therefore has four links: its own neighbour and the three other ends.
    s.road("W", {{-60, 0}, {-9.5f, 0}});
    s.road("E", {{9.5f, 0}, {60, 0}});
    s.road("S", {{0, -60}, {0, -9.5f}});
    s.road("N", {{0, 9.5f}, {0, 60}});
}

TEST(LightGroups, AFourWayCrossingMakesOneGroupFromItsFirstEndInRoadOrder) {
    Sketch s;
    fourWay(s);
    s.buildOlder();
    s.groups->runFlag = true;
    s.groups->onFrame();
    LightSystem* ls = s.groups->cross.get();
    ASSERT_TRUE(ls);
    EXPECT_EQ(ls->node()->parent(), s.root);
    // Four ends meet here, but once W's end has made the group, the others are its members and
    // start none of their own.
    ASSERT_EQ(ls->lightpoint.size(), 1u);
    const LightPoint& g = ls->lightpoint[0];
    RoadPointInfo* wEnd = s.older("W")->roadPointList.back().get();
    // W's last end faces -x (straight roads face their first end), so in its frame S lies behind on the
    // left hand (the right search's second case) and N behind on the right (the left search's first case).
    ASSERT_EQ(g.CrossPoint.size(), 4u);
    // The order is the starting end, the one found by the right search, the opposite one, then the
    // one found by the left search.
    EXPECT_EQ(g.CrossPoint[0].get(), wEnd);
    EXPECT_EQ(g.CrossPoint[1].get(), s.older("S")->roadPointList.back().get());
    EXPECT_EQ(g.CrossPoint[2].get(), s.older("E")->roadPointList.front().get());
    EXPECT_EQ(g.CrossPoint[3].get(), s.older("N")->roadPointList.front().get());
    EXPECT_EQ(g.dummyCrossPoint.size(), 4u);

    // The marking step reads finished groups, so it must run after the grouping. It leaves the
    // marks and the whole group on the road point itself.
    s.marks->ls = ls;
    s.marks->runFlag = true;
    s.marks->onFrame();
    EXPECT_TRUE(wEnd->CrossPoint && wEnd->dummyCrossPoint);
    EXPECT_EQ(wEnd->lightpointsystem.CrossPoint.size(), 4u);
    EXPECT_TRUE(eng::Log::contains("ffffffffff"));
}

TEST(LightGroups, CrossPointEditTakesOnlyEndsWithThreeOrFourLinks) {
    Sketch s;
    fourWay(s);
    s.road("X", {{-200, 0}, {-150, 0}});  // an end with 1 link
    s.buildOlder();
    auto* edit = s.toolObj->add<CrossPointEdit>();
    edit->initMap = s.info;
    edit->preferbLightSystem = s.lightTmpl.get();
    edit->isgo = true;
    edit->onFrame();
    ASSERT_TRUE(edit->cross);
    // X's end has one link and makes no group.
    ASSERT_EQ(edit->cross->lightpoint.size(), 1u);
    EXPECT_EQ(edit->cross->lightpoint[0].CrossPoint.size(), 4u);
    // A 5-link end: MyEidtCrossPoint groups it, CrossPointEdit does not.
    RoadPointInfo* x = s.older("X")->roadPointList.back().get();
    // The end already has one link, so four more make five, just past what CrossPointEdit accepts.
    for (int k = 0; k < 4; ++k) x->linkPoint.emplace_back(s.older("W")->At(k));
    edit->isgo = true;
    edit->onFrame();
    // Still one: the five-link end is left out, and the crossing found in the first run is not
    // listed a second time.
    EXPECT_EQ(edit->cross->lightpoint.size(), 1u);
    s.groups->runFlag = true;
    s.groups->onFrame();
    // The crossing and X's end.
    EXPECT_EQ(s.groups->cross->lightpoint.size(), 2u);
}

TEST(CrossingGraph, CurvedRoadEndsAreFiveNMinusFifteenApartAndRunsAppend) {
    Sketch s;
    s.road("C", {{-90, -50}, {-110, -50}, {-130, -44.64f}, {-144.64f, -30}, {-150, -10}, {-150, 10}});
    // Starts at C's second control point, where the generated curve begins, so J's first end joins
    // C there at distance 0.
    s.road("J", {{-110, -50}, {-40, -50}});
    s.buildOlder();
    auto* graph = s.toolObj->add<InitMiniMapCrossPoint>();
    graph->initMap = s.info;
    graph->runFlag = true;
    graph->onFrame();
    // After the first call the preparation flag is up; the links are checked only after the
    // second.
    EXPECT_TRUE(graph->preInitFlag);
    graph->onFrame();
    RoadInfo* c = s.older("C");
    // Index 1, not 0: the entries at both ends of a curve's list are bare control points, and the
    // curve's real ends lie one step inside.
    CrossingPoint* cp = c->At(1)->node()->find<CrossingPoint>();
    ASSERT_TRUE(cp);
    // 14 list entries: 5 * 14 - 15 = 55 to its own road's other end, after the joined end of J.
    ASSERT_EQ(cp->linkPoint.size(), 2u);
    EXPECT_EQ(cp->linkPoint[0].get(), s.older("J")->At(0));
    EXPECT_EQ(cp->linkPoint[1].get(), c->At(12));
    EXPECT_FLOAT_EQ(cp->linkDis[1], 55.f);
    CrossingPoint* jp = s.older("J")->roadPointList.back()->node()->find<CrossingPoint>();
    EXPECT_FLOAT_EQ(jp->linkDis.back(), 70.f);  // a straight road: the distance between its ends

    auto* table = s.toolObj->add<InitSearchPathInfo>();
    table->initMap = s.info;
    table->runFlag = true;
    table->onFrame();
    table->onFrame();
    SearchPathInfo* sp = table->searchPath.get();
    ASSERT_TRUE(sp);
    // A copy, because the second run writes to the same table and a reference would compare it
    // with itself.
    const auto first = sp->pathDis;
    // A second crossing-graph run lists every entry twice; the table comes out the same.
    graph->runFlag = true;
    graph->onFrame();
    graph->onFrame();
    EXPECT_EQ(cp->linkPoint.size(), 4u);
    table->runFlag = true;
    table->onFrame();
    table->onFrame();
    ASSERT_EQ(sp->pathDis.size(), first.size());
    // A link listed twice has the same length both times and cannot shorten a route.
    for (size_t v = 0; v < first.size(); ++v) EXPECT_EQ(sp->pathDis[v].line, first[v].line);
    // Vertices: C first (0), C last (1), J first (2), J last (3).
    EXPECT_NEAR(sp->Dis(1, 3), 125.f, 1e-3f);
    EXPECT_EQ(sp->pathInfo[1].line[3], 0);
    // Shortest closed route of J's last end: along J and straight back.
    EXPECT_FLOAT_EQ(sp->Dis(3, 3), 140.f);
}

TEST(CrossingGraph, UnlinkedVerticesKeepInfinityAndTheTargetAsNextHop) {
    Sketch s;
    s.road("A", {{0, 0}, {40, 0}});
    s.road("B", {{0, 200}, {40, 200}});
    s.buildOlder();
    auto* graph = s.toolObj->add<InitMiniMapCrossPoint>();
    graph->initMap = s.info;
    graph->runFlag = true;
    graph->onFrame();
    graph->onFrame();
    auto* table = s.toolObj->add<InitSearchPathInfo>();
    table->initMap = s.info;
    table->runFlag = true;
    table->onFrame();
    table->onFrame();
    SearchPathInfo* sp = table->searchPath.get();
    // The roads lie 200 apart, so nothing joins vertices 0 and 1 of A to 2 and 3 of B.
    EXPECT_EQ(sp->Dis(0, 2), std::numeric_limits<float>::infinity());
    // The next hop names the target even where no route exists. Whoever reads the hops must look
    // at the distance first to learn whether the target can be reached.
    EXPECT_EQ(sp->pathInfo[0].line[2], 2);
    EXPECT_FLOAT_EQ(sp->Dis(0, 1), 40.f);
    // The diagonal is not zero: it holds the shortest way out and back, here 40 + 40.
    EXPECT_FLOAT_EQ(sp->Dis(0, 0), 80.f);
}

TEST(CrossingGraph, TheTestQueryWalksFromStartToTheEndRoadWithoutTheTarget) {
    Sketch s;
    s.road("A", {{0, 0}, {40, 0}});
    s.road("B", {{40, 0}, {80, 0}});
    s.buildOlder();
    auto* graph = s.toolObj->add<InitMiniMapCrossPoint>();
    graph->initMap = s.info;
    graph->runFlag = true;
    graph->onFrame();
    graph->onFrame();
    auto* table = s.toolObj->add<InitSearchPathInfo>();
    table->initMap = s.info;
    table->runFlag = true;
    table->onFrame();
    table->onFrame();
    RoadInfo* a = s.older("A");
    RoadInfo* b = s.older("B");
    // Starts and ends at inner points, so the route needs part of A, the join at x = 40 and part
    // of B.
    table->GetPathFinal(a->At(1), b->At(3));
    std::vector<RoadPointInfo*> got;
    for (auto& p : table->detailPath) got.push_back(p.get());
    // The start is included and the target, b->At(3), is not: the walk stops at the point before
    // it. Both joined ends appear although they share one place.
    EXPECT_EQ(got, (std::vector<RoadPointInfo*>{a->At(1), a->At(2), a->At(3), a->At(4), a->At(5), b->At(0),
                                                b->At(1), b->At(2)}));
    // The log gives the route between road ends only; the points along each road are filled in for
    // detailPath.
    EXPECT_TRUE(eng::Log::contains("Path From A_point02 to B_point01 : A_point02 -> B_point01"));
}

}  // namespace
}  // namespace city::test
