// The route labels on a generated test city: a lattice of 203 roads (four-way crossings inside, three-way
// ones on the border, curved corners) baked by the roads recipe, walked from road 187. Test data only: the
// shipped city has 21 roads.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "authoring/bake/RoadBake.h"
#include "authoring/tools/TestRacingMode.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Rnd.h"
#include "game/city/RoadInfoNew.h"
#include "game/city/roadInfoListNew.h"

namespace city::test {
namespace {

constexpr int kColumns = 11, kRows = 10;
constexpr float kArm = 9.5f, kCorner = 40.f;

float xAt(int i) {
    return -550.f + 100.f * static_cast<float>(i);
}
float zAt(int j) {
    return -450.f + 100.f * static_cast<float>(j);
}
bool corner(int i, int j) {
    return (i == 0 || i == kColumns - 1) && (j == 0 || j == kRows - 1);
}
std::string num(float v) {
    char b[32];
    std::snprintf(b, sizeof b, "%.2f", static_cast<double>(v));
    return b;
}

// The sketch: the four corner curves first, then every row's roads, then every column's, so road 187 is a
// straight road between two inner crossings.
std::string latticeSketch(int& roads) {
    std::string s =
        "grid -800 -900 800 900\nparam difDistance 10\nparam curveDistance 5\nparam linkRoadDis 20\n"
        "default sidewalk=8,10\n";
    roads = 0;
    auto road = [&](const std::vector<std::pair<float, float>>& pts) {
        s += "road R" + std::to_string(roads) + " index=" + std::to_string(roads) + "\n";
        for (auto [x, z] : pts) s += "  " + num(x) + " " + num(z) + "\n";
        ++roads;
    };
    const float pi = 3.14159265358979f;
    for (int c = 0; c < 4; ++c) {
        const int i = c % 2 ? kColumns - 1 : 0, j = c / 2 ? kRows - 1 : 0;
        const float sx = i == 0 ? 1.f : -1.f, sz = j == 0 ? 1.f : -1.f;
        const float cx = xAt(i) + kCorner * sx, cz = zAt(j) + kCorner * sz;
        // From the row's joint (toward -sz from the centre) round to the column's joint (toward -sx).
        const float from = std::atan2(-sz, 0.f), to = std::atan2(0.f, -sx);
        float span = to - from;
        while (span > pi) span -= 2 * pi;
        while (span < -pi) span += 2 * pi;
        const float step = span / 3.f;
        std::vector<std::pair<float, float>> pts;
        for (int k = -1; k <= 4; ++k) {
            const float a = from + step * static_cast<float>(k);
            pts.emplace_back(std::round((cx + kCorner * std::cos(a)) * 100.f) / 100.f,
                             std::round((cz + kCorner * std::sin(a)) * 100.f) / 100.f);
        }
        road(pts);
    }
    for (int j = 0; j < kRows; ++j)
        for (int i = 0; i + 1 < kColumns; ++i)
            road({{xAt(i) + (corner(i, j) ? kCorner : kArm), zAt(j)},
                  {xAt(i + 1) - (corner(i + 1, j) ? kCorner : kArm), zAt(j)}});
    for (int i = 0; i < kColumns; ++i)
        for (int j = 0; j + 1 < kRows; ++j)
            road({{xAt(i), zAt(j) + (corner(i, j) ? kCorner : kArm)},
                  {xAt(i), zAt(j + 1) - (corner(i, j + 1) ? kCorner : kArm)}});
    return s;
}

TEST(RacingCity, TheLabelsFollowAWalkThroughTheGeneratedCity) {
    eng::Log::setEcho(false);
    int count = 0;
    const std::string sketch = latticeSketch(count);
    ASSERT_GE(count, 188);
    bake::RoadBake bake;
    ASSERT_TRUE(bake.LoadText(sketch, "lattice.sketch")) << bake.errors().front();
    ASSERT_TRUE(bake.Import(testing::TempDir() + "/racing_city-" + std::to_string(::getpid())));
    ASSERT_TRUE(bake.Run() && bake.Validate()) << bake.errors().front();
    roadInfoListNew* roads = bake.roads();
    ASSERT_TRUE(roads);
    ASSERT_EQ(roads->roadList.size(), static_cast<size_t>(count));
    ASSERT_GE(roads->roadList[187]->roadPointList.size(), 4u);

    eng::World& w = bake.host().world();
    eng::Node* label = w.create("Label");
    eng::Node* labels = w.create("Labels");
    auto* tool = w.create("RacingTools")->add<TestRacingMode>();
    tool->allRoadList = roads;
    tool->source = label;
    tool->pa = labels;
    tool->runFlag = true;
    eng::rnd().seed(7);
    bake.host().runEditFrames(1);

    const auto& walk = tool->roadPointList;
    ASSERT_EQ(walk.size(), 54u);
    EXPECT_EQ(walk[0], roads->roadList[187]->PointAt(3));
    // Every step goes to a linked point, crosses at a crossing and never stands still on this network.
    int crossings = 0;
    float length = 0.f;
    for (size_t k = 0; k + 1 < walk.size(); ++k) {
        const RoadPointNew* p = walk[k];
        const RoadPointNew* q = walk[k + 1];
        bool linked = false;
        for (int s = 0; s < p->SlotCount(); ++s) linked = linked || p->GetLinkPoint(s) == q;
        EXPECT_TRUE(linked) << "step " << k;
        if (p->crossFlag && q->crossFlag)
            ++crossings;
        else
            length += p->GetRoadPointDistance(q);
    }
    EXPECT_GE(crossings, 2);
    // A label every 20 units of road walked, each beside the walk.
    const int n = labels->childCount();
    EXPECT_GT(n, 10);
    EXPECT_NEAR(static_cast<float>(n), length / 20.f, 1.f);
    for (int k = 0; k < n; ++k) {
        eng::Node* c = labels->child(k);
        EXPECT_EQ(c->name(), std::to_string(k));
        float nearest = 1e9f;
        for (const RoadPointNew* p : walk) nearest = std::min(nearest, glm::length(c->pos() - p->position));
        EXPECT_LT(nearest, 40.f) << "label " << k;
    }
    eng::rnd().seed(1);
}

}  // namespace
}  // namespace city::test
