/*
 * Checks the traffic-light cycle, the link queries of a road point and the route query on small
 * hand-built roads. Points are kept in creation order, and the light test addresses them by that
 * index. That test moves one clock forward through a whole cycle, so each step depends on those
 * before it. The route test fills the distance and next-hop tables by hand before it asks for a
 * path.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/city/LightSystem.h"
#include "game/city/RoadInfo.h"
#include "game/city/RoadPointInfo.h"
#include "game/city/SearchPathInfo.h"

namespace city::test {
namespace {

struct Older : ::testing::Test {
    eng::Engine e;
    std::vector<RoadPointInfo*> pts;
    RoadPointInfo* point(float x, float z) {
        eng::Node* n = e.world().create("p" + std::to_string(pts.size()));
        n->setPos(eng::vec3(x, 0, z));
        pts.push_back(n->add<RoadPointInfo>());
        return pts.back();
    }
    void SetUp() override { eng::Log::setEcho(false); }
};

TEST_F(Older, LightCycleSwitchesOppositeAxesAndIgnoresBoundaries) {
    auto* ls = e.world().create("Lights")->add<LightSystem>();
    // With these times the phases are red to 8, yellow to 9, green to 14, then the same for the
    // other axis: 22, 23 and 28.
    ls->redtime = 8, ls->yellowtime = 1, ls->greentime = 5;
    LightPoint g;
    for (int k = 0; k < 4; ++k) {
        RoadPointInfo* p = point(static_cast<float>(k), 0);
        g.CrossPoint.push_back(p);
        g.dummyCrossPoint.push_back(p);
    }
    ls->lightpoint.push_back(g);
    LightPoint shortGroup;  // one entry only: the rest read as none
    // This group has no CrossPoint entry at all, and its only point becomes pts[4], which must
    // still receive its stop.
    shortGroup.dummyCrossPoint.push_back(point(9, 9));
    ls->lightpoint.push_back(shortGroup);

    // One letter for each of the four points in order: "S-S-" means that 0 and 2 stop while 1 and
    // 3 may go.
    auto stops = [&] {
        std::string s;
        for (int k = 0; k < 4; ++k) s += pts[static_cast<size_t>(k)]->stop ? 'S' : '-';
        return s;
    };
    // After the successive calls the clock reads 1, 8, 8.5, 9.5, 14.5, 22.5, 23.5 and 28.5.
    ls->Advance(1);  // (0, r)
    EXPECT_EQ(stops(), "S-S-");
    EXPECT_EQ(pts[1]->Drive_State, drive_state::turn);
    EXPECT_TRUE(pts[4]->stop);
    ls->Advance(7);  // t = 8 exactly: nothing changes
    EXPECT_EQ(stops(), "S-S-");
    ls->Advance(0.5f);  // yellow
    EXPECT_EQ(stops(), "SSSS");
    ls->Advance(1);  // (r + y, r + y + g)
    EXPECT_EQ(stops(), "-S-S");
    EXPECT_EQ(pts[0]->Drive_State, drive_state::straight);
    ls->Advance(5);  // 15.5 in (14, 22)
    EXPECT_EQ(stops(), "S-S-");
    EXPECT_EQ(pts[3]->Drive_State, drive_state::straight);
    ls->Advance(8);  // 22.5 yellow
    EXPECT_EQ(stops(), "SSSS");
    ls->Advance(1);  // 23.5 in (23, 28)
    EXPECT_EQ(stops(), "-S-S");
    EXPECT_EQ(pts[2]->Drive_State, drive_state::turn);
    ls->Advance(5);  // 28.5 past the cycle
    // The clock returns to zero and does not carry the 0.5 over.
    EXPECT_FLOAT_EQ(ls->time, 0.f);
}

TEST_F(Older, PointQueriesAnswerMinusOneForUnlinkedPoints) {
    RoadPointInfo* a = point(0, 0);
    RoadPointInfo* b = point(10, 0);
    RoadPointInfo* c = point(20, 0);
    // Links and distances are parallel lists, so the position of b, 0, also finds its 10. A caller
    // has to test for -1 before using the result as an index.
    a->linkPoint = {b};
    a->roadDistance = {10.f};
    EXPECT_EQ(a->GetRoadPointNum(b), 0);
    EXPECT_FLOAT_EQ(a->GetRoadPointDistance(b), 10.f);
    EXPECT_TRUE(a->IsConnect(b));
    EXPECT_EQ(a->GetRoadPointNum(c), -1);
    EXPECT_FLOAT_EQ(a->GetRoadPointDistance(c), -1.f);
    EXPECT_FALSE(a->IsConnect(nullptr));
}

TEST_F(Older, RouteQueryWalksTheVertexChainAndStopsOnBrokenHops) {
    // Two straight roads of three points joined end to end: vertices A0, A2, B0, B2.
    auto road = [&](const char* name, float x0) {
        eng::Node* n = e.world().create(name);
        auto* r = n->add<RoadInfo>();
        r->straitRoadFlag = true;
        for (int i = 0; i < 3; ++i) {
            RoadPointInfo* p = point(x0 + 10.f * static_cast<float>(i), 0);
            p->roadInfo = r;
            r->roadPointList.push_back(p);
        }
        for (int i = 0; i < 3; ++i) {
            if (i > 0) r->At(i)->linkPoint.push_back(r->roadPointList[static_cast<size_t>(i - 1)]);
            if (i < 2) r->At(i)->linkPoint.push_back(r->roadPointList[static_cast<size_t>(i + 1)]);
        }
        return r;
    };
    // A ends at x = 20, where B begins. The two end points are not linked to each other, so only
    // the tables lead from one road to the next.
    RoadInfo* ra = road("A", 0);
    RoadInfo* rb = road("B", 20);
    auto* sp = e.world().create("Paths")->add<SearchPathInfo>();
    sp->roadPointList = {ra->At(0), ra->At(2), rb->At(0), rb->At(2)};
    const float inf = std::numeric_limits<float>::infinity();
    const float dis[4][4] = {{inf, 20, 20, 40}, {20, inf, 0, 20}, {20, 0, inf, 20}, {40, 20, 20, inf}};
    // Row v, column w names the next vertex from v towards w. From A0 to B2 that is 1, then 2,
    // then 3.
    const int pot[4][4] = {{1, 1, 1, 1}, {0, 0, 2, 2}, {1, 1, 3, 3}, {2, 2, 2, 2}};
    for (int v = 0; v < 4; ++v) {
        sp->pathDis.emplace_back(4);
        sp->pathInfo.emplace_back(4);
        for (int w = 0; w < 4; ++w) {
            sp->pathDis.back().line[static_cast<size_t>(w)] = dis[v][w];
            sp->pathInfo.back().line[static_cast<size_t>(w)] = pot[v][w];
        }
    }
    std::vector<RoadPointInfo*> path;
    sp->GetPath(path, ra->At(1), rb->At(1));
    EXPECT_EQ(path, (std::vector<RoadPointInfo*>{ra->At(1), ra->At(2), rb->At(0), rb->At(1)}));
    // The path still holds the four points of the first query, so the empty result also shows that
    // a failed query clears it.
    sp->pathInfo[1].line[2] = 1;  // a hop to itself never arrives
    sp->GetPath(path, ra->At(1), rb->At(1));
    EXPECT_TRUE(path.empty());
}

}  // namespace
}  // namespace city::test
