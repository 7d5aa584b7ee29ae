// The route labels on a small hand-made network: the walk's turns at a crossing by its rotating slot order,
// the label spacing carried over from one pair of points to the next, and the refusal of a short network.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "authoring/tools/TestRacingMode.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Rnd.h"
#include "game/city/RoadInfoNew.h"

namespace city::test {
namespace {

class TestRacingModeTest : public ::testing::Test {
  protected:
    eng::Engine engine;
    eng::World& w = engine.world();
    roadInfoListNew* list = nullptr;
    TestRacingMode* tool = nullptr;

    void SetUp() override {
        eng::Log::setEcho(false);
        eng::Log::clear();
        w.setEditMode(true);
        list = w.create("Roads")->add<roadInfoListNew>();
        list->roadList.resize(188);
        tool = w.create("Tools")->add<TestRacingMode>();
        tool->allRoadList = list;
    }
    void TearDown() override { eng::rnd().stopScript(); }
    // A road through the points in order, each facing the next; inner points link previous and next, ends
    // have four slots with their own neighbour in slot 0.
    RoadInfoNew* road(size_t index, const std::vector<eng::vec3>& pts) {
        auto* r = w.create("Road" + std::to_string(index))->add<RoadInfoNew>();
        list->roadList[index] = r;
        const int n = static_cast<int>(pts.size());
        r->roadPointList.resize(pts.size());
        for (int i = 0; i < n; ++i) {
            RoadPointNew& p = r->roadPointList[static_cast<size_t>(i)];
            p.roadInfo = r;
            p.position = pts[static_cast<size_t>(i)];
            const eng::vec3 d = i + 1 < n ? pts[static_cast<size_t>(i) + 1] - p.position
                                          : p.position - pts[static_cast<size_t>(i) - 1];
            p.forward = glm::normalize(d);
            p.right = eng::vec3(p.forward.z, 0.f, -p.forward.x);
            const bool end = i == 0 || i == n - 1;
            p.linkPoint.assign(end ? 4 : 2, LinkPoint{});
            p.roadDistance.assign(end ? 4 : 2, 0.f);
        }
        for (int i = 0; i < n; ++i) {
            if (i > 0) link(r, i, 0, r, i - 1);
            if (i + 1 < n) link(r, i, i == 0 ? 0 : 1, r, i + 1);
        }
        return r;
    }
    static void link(RoadInfoNew* a, int ai, int slot, RoadInfoNew* b, int bi) {
        RoadPointNew& p = a->roadPointList[static_cast<size_t>(ai)];
        p.linkPoint[static_cast<size_t>(slot)] = LinkPoint(b, bi);
        p.roadDistance[static_cast<size_t>(slot)] =
            glm::length(b->roadPointList[static_cast<size_t>(bi)].position - p.position);
    }
};

TEST_F(TestRacingModeTest, ACrossingTakesItsSlotsInTheRotatingOrder) {
    // Road 187 runs from a crossing end at x 0 to a plain end at x 40; the crossing's three other arms are
    // short roads whose far ends lead back to road 187's plain end, so the walk keeps coming round.
    RoadInfoNew* main = road(187, {{0, 0, 0}, {10, 0, 0}, {20, 0, 0}, {30, 0, 0}, {40, 0, 0}});
    RoadInfoNew* arm[4] = {};
    for (int slot = 1; slot <= 3; ++slot) {
        arm[slot] = road(static_cast<size_t>(slot), {{-10, 0, 10.f * slot}, {-20, 0, 10.f * slot}});
        link(main, 0, slot, arm[slot], 0);
        arm[slot]->roadPointList[0].crossFlag = true;
        link(arm[slot], 1, 1, main, 4);
    }
    main->roadPointList[0].crossFlag = true;
    eng::rnd().script({0.f});
    tool->runFlag = true;
    engine.runFrames(1);
    ASSERT_EQ(tool->roadPointList.size(), 54u);
    EXPECT_EQ(tool->roadPointList[0], main->PointAt(3));
    std::vector<int> taken;
    for (const RoadPointNew* p : tool->roadPointList)
        for (int slot = 1; slot <= 3; ++slot)
            if (p == arm[slot]->PointAt(0)) taken.push_back(slot);
    // Counter 1, 2, 0 (mod 3): slots (2, 3, 1), (3, 1, 2), (1, 2, 3), each the first of its order.
    ASSERT_GE(taken.size(), 6u);
    EXPECT_EQ(std::vector<int>(taken.begin(), taken.begin() + 6), (std::vector<int>{2, 3, 1, 2, 3, 1}));
    // From the start the walk heads back along link 0 to the crossing: 3, 2, 1, 0, then into arm 2.
    EXPECT_EQ(tool->roadPointList[4], arm[2]->PointAt(0));
    EXPECT_EQ(tool->roadPointList[5], arm[2]->PointAt(1));
    EXPECT_EQ(tool->roadPointList[6], main->PointAt(4));
}

TEST_F(TestRacingModeTest, LabelsKeepTheirSpacingAcrossPairsAndCopyTheSource) {
    RoadInfoNew* r = road(187, {{0, 0, 0}, {50, 0, 0}, {100, 0, 0}});
    eng::Node* label = w.create("Label");
    eng::Node* parent = w.create("Labels");
    tool->source = label;
    tool->pa = parent;
    tool->roadPointList = {r->PointAt(0), r->PointAt(1), r->PointAt(2)};
    eng::rnd().script({0.f, 0.f, 1.f, 0.f});  // sides 0, 0, 3, 0
    const auto at = tool->PutLightLabel(20.f);
    ASSERT_EQ(at.size(), 4u);
    EXPECT_EQ(at[0], eng::vec3(20, 0, 0));
    EXPECT_EQ(at[1], eng::vec3(40, 0, 0));
    EXPECT_EQ(at[2], eng::vec3(60, 0, -3));  // 10 past the second point, 3 to its right
    EXPECT_EQ(at[3], eng::vec3(80, 0, 0));
    ASSERT_EQ(parent->childCount(), 4);
    EXPECT_EQ(parent->child(2)->name(), "2");
    EXPECT_EQ(parent->child(2)->pos(), eng::vec3(60, 0, -3));
    // Walking against a point's forward puts the label behind it.
    EXPECT_EQ(TestRacingMode::GetRoadBtnPos(*r->PointAt(1), *r->PointAt(0), 10.f, 3.f), eng::vec3(40, 0, 3));
}

TEST_F(TestRacingModeTest, AShortNetworkEndsTheStepAtOnce) {
    road(187, {{0, 0, 0}, {10, 0, 0}, {20, 0, 0}});
    tool->runFlag = true;
    engine.runFrames(1);
    EXPECT_TRUE(tool->roadPointList.empty());
    EXPECT_TRUE(eng::Log::contains("road 187 of at least four points"));
    list->roadList.resize(187);
    tool->InitRoadPoint();
    EXPECT_TRUE(tool->roadPointList.empty());
}

}  // namespace
}  // namespace city::test
