// Persons on foot over the baked city for ten simulated minutes: the free-roam spawner keeps the district
// populated while the player is teleported round it; no person leaves the ground or goes NaN, no walker
// stands still or strays from the roads for long, and at the end every person is filed exactly once.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "engine/math/Math.h"
#include "game/ai/AIController.h"
#include "game/city/NPCPoolController.h"
#include "game/city/RoadInfoNew.h"
#include "game/city/roadInfoListNew.h"
#include "game/player/PlayerController.h"
#include "tests/CityHarness.h"

namespace city::test {
namespace {

// The traffic soak's frame: a phone's slowest, and half the cost of a long run under the sanitizers.
constexpr double kFrame = 1.0 / 30.0;
constexpr int kSampleFrames = 15;     // walkers are measured every half second
constexpr int kStopFrames = 30 * 30;  // the player moves on every 30 s
const eng::vec3 kStops[] = {{-100, 0, 41}, {0, 0, -41}, {100, 0, 41}, {0, 0, 141}};

float besideSegment(eng::vec3 p, eng::vec3 a, eng::vec3 b) {
    const eng::vec3 ab(b.x - a.x, 0.f, b.z - a.z), ap(p.x - a.x, 0.f, p.z - a.z);
    const float len2 = eng::dot(ab, ab);
    const float t = len2 > 0.f ? std::clamp(eng::dot(ap, ab) / len2, 0.f, 1.f) : 0.f;
    return eng::length(ap - ab * t);
}

class PedestrianSoak : public ::testing::TestWithParam<uint64_t> {
  protected:
    bool start(uint64_t seed) {
        city = std::make_unique<CityHarness>(seed, kFrame);
        return city->ok;
    }
    float awayFromRoads(eng::vec3 p) const {
        float best = 1e9f;
        for (const auto& r : roadInfoListNew::instance->roadList)
            for (size_t k = 0; r && k + 1 < r->roadPointList.size(); ++k)
                best = std::min(
                    best, besideSegment(p, r->roadPointList[k].position, r->roadPointList[k + 1].position));
        return best;
    }

    std::unique_ptr<CityHarness> city;
};

TEST_P(PedestrianSoak, TenMinutesOfFreeRoamKeepEveryPersonOnTheGroundMovingAndFiledOnce) {
    ASSERT_TRUE(start(GetParam()));
    PlayerController* player = PlayerController::instance.get();
    NPCPoolController* pool = NPCPoolController::instance.get();
    ASSERT_TRUE(player && pool && roadInfoListNew::instance);
    struct Track {
        eng::vec3 last{0.f};
        float standing = 0.f, astray = 0.f;
        bool seen = false;
    };
    std::map<const AIController*, Track> tracks;
    size_t most = 0;
    size_t mostAt[4] = {};  // the most people out at each stop
    // Ten minutes unless told otherwise by hand (a shorter run to look at one seed).
    const char* minutes = std::getenv("PEDESTRIAN_SOAK_MINUTES");
    const double seconds = 60.0 * (minutes ? std::max(0.1, std::atof(minutes)) : 10.0);
    const int frames = static_cast<int>(seconds / kFrame);
    for (int f = 0; f < frames; ++f) {
        if (f % kStopFrames == 0)
            for (auto& [ai, t] : tracks) t.seen = false;  // a teleport is no walk
        // The stand-in is held at its stop: without the blocks' colliders under it, it would fall.
        city->Place(kStops[(f / kStopFrames) % 4]);
        city->engine->runFrame(kFrame);
        if (f % kSampleFrames) continue;
        const float dt = static_cast<float>(kFrame) * kSampleFrames;
        most = std::max(most, pool->enableAIList.size());
        // After five seconds there, the last stop's people are recycled far behind.
        size_t& here = mostAt[(f / kStopFrames) % 4];
        if (f % kStopFrames > 150) here = std::max(here, pool->enableAIList.size());
        for (const auto& r : pool->enableAIList) {
            const AIController* ai = r.get();
            ASSERT_NE(ai, nullptr);
            const eng::vec3 p = ai->node()->pos();
            ASSERT_FALSE(std::isnan(p.x) || std::isnan(p.y) || std::isnan(p.z)) << "frame " << f;
            ASSERT_GE(p.y, -1.f) << ai->node()->name() << " at frame " << f;
            Track& t = tracks[ai];
            const bool walking = ai->curState && ai->curState->stateName == AISTATE::WALK;
            if (walking && t.seen) {
                const float speed = eng::length(eng::vec3(p.x - t.last.x, 0.f, p.z - t.last.z)) / dt;
                t.standing = speed < 0.2f ? t.standing + dt : 0.f;
                t.astray = awayFromRoads(p) > 14.f ? t.astray + dt : 0.f;
                EXPECT_LE(t.standing, 20.f) << ai->node()->name() << " stands at " << p.x << "," << p.z;
                EXPECT_LE(t.astray, 5.f) << ai->node()->name() << " strays at " << p.x << "," << p.z;
                if (t.standing > 20.f || t.astray > 5.f) t.standing = t.astray = 0.f;  // report once
            } else {
                t.standing = t.astray = 0.f;
            }
            t.last = p;
            t.seen = true;
        }
    }
    EXPECT_GT(most, 0u) << "the spawner placed nobody";
    // Each stop stands about halfway along a block, where the spot walk once found nothing ahead.
    for (int s = 0; s < 4 && s * kStopFrames < frames; ++s)
        EXPECT_GE(mostAt[s], 2u) << "people out at the stop " << kStops[s].x << "," << kStops[s].z;
    // Every person the pool made is filed exactly once: out, or in one free list.
    std::map<const AIController*, int> filed;
    for (const NPCPoolController::List* l :
         {&pool->enableAIList, &pool->disableAIList, &pool->normalWhiteList, &pool->normalWomenList,
          &pool->normalBlackList, &pool->ganstarWhiteList, &pool->ganstarBlackList, &pool->ganstarNakedList,
          &pool->normalWhite2List, &pool->normalWomen2List, &pool->police1DisableList,
          &pool->police2DisableList})
        for (const auto& r : *l)
            if (r) ++filed[r.get()];
    for (const auto& [ai, t] : tracks) EXPECT_EQ(filed[ai], 1) << ai->node()->name();
    for (const auto& [ai, n] : filed) EXPECT_EQ(n, 1) << ai->node()->name();
}

INSTANTIATE_TEST_SUITE_P(Seeds, PedestrianSoak, ::testing::Values(uint64_t{7}, uint64_t{1234}));

}  // namespace
}  // namespace city::test
