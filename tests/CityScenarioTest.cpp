// Free roam on the baked city: a returning player's stand-in walks a loop round the district while the city
// queues pedestrians and places traffic round it. Every queued person and every placed car is checked where
// it appears, a mission switch empties and refills the city, and one seed gives one spawn log.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/math/Math.h"
#include "engine/render/MeshDraw.h"
#include "game/ai/AICarPoolController.h"
#include "game/ai/AIController.h"
#include "game/ai/AIsystem_script.h"
#include "game/city/BlockMapDateNew.h"
#include "game/city/CitySenceController.h"
#include "game/city/GameController.h"
#include "game/city/MaterialPool.h"
#include "game/city/NPCPoolController.h"
#include "game/city/RoadPointNew.h"
#include "game/player/PlayerController.h"
#include "tests/CityHarness.h"

namespace city::test {
namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr float kWalkSpeed = 5.f;

// The ring road's centre line round the district, walked anticlockwise from the bottom middle.
const std::vector<eng::vec3> kLoop = {
    {0, 0, -50},         {80, 0, -50}, {138.3f, 0, -38.3f},  {150, 0, 20},  {150, 0, 90},
    {138.3f, 0, 138.3f}, {80, 0, 150}, {0, 0, 150},          {-80, 0, 150}, {-138.3f, 0, 138.3f},
    {-150, 0, 80},       {-150, 0, 0}, {-138.3f, 0, -38.3f}, {-80, 0, -50}};

// The point and heading d units along the loop.
void alongLoop(float d, eng::vec3& pos, eng::vec3& fwd) {
    float total = 0.f;
    for (size_t i = 0; i < kLoop.size(); ++i) total += eng::distance(kLoop[i], kLoop[(i + 1) % kLoop.size()]);
    d = std::fmod(d, total);
    for (size_t i = 0;; i = (i + 1) % kLoop.size()) {
        const eng::vec3 a = kLoop[i], b = kLoop[(i + 1) % kLoop.size()];
        const float len = eng::distance(a, b);
        if (d <= len) {
            fwd = (b - a) / len;
            pos = a + fwd * d;
            return;
        }
        d -= len;
    }
}

// Distance of p from the line through a and b, measured in the ground plane.
float besideLine(eng::vec3 p, eng::vec3 a, eng::vec3 b) {
    const eng::vec3 dir = eng::safeNormal(eng::vec3(b.x - a.x, 0.f, b.z - a.z));
    const eng::vec3 d(p.x - a.x, 0.f, p.z - a.z);
    return eng::length(d - dir * eng::dot(d, dir));
}

std::string fmt(eng::vec3 v) {
    std::ostringstream o;
    o.precision(6);
    o << v.x << "," << v.z;
    return o.str();
}

// Free roam on the baked city with the player's stand-in walking the loop.
class CityRun : public CityHarness {
  public:
    explicit CityRun(uint64_t seed) : CityHarness(seed, kFrame) {}

    // Walks the loop for the given seconds, checking and logging every new queued person and placed car.
    void walk(float seconds) {
        CitySenceController* city = CitySenceController::instance.get();
        AICarPoolController* cars = AICarPoolController::instance.get();
        PlayerController* player = PlayerController::instance.get();
        ASSERT_TRUE(city && cars && player);
        const int frames = static_cast<int>(seconds / kFrame);
        for (int f = 0; f < frames; ++f) {
            eng::vec3 pos, fwd;
            alongLoop(walked_, pos, fwd);
            walked_ += kWalkSpeed * static_cast<float>(kFrame);
            player->node()->setPos(pos);
            player->node()->setFwd(fwd);
            const std::vector<GenPosInfo> before = city->npcProduceList;
            std::vector<AIsystem_script*> carsBefore;
            for (auto& c : cars->enableList) carsBefore.push_back(c.get());
            engine->runFrame(kFrame);
            ++frame_;
            if (!SameOrReleased(before, city->npcProduceList))
                for (const GenPosInfo& g : city->npcProduceList) CheckPerson(g, *player->node());
            for (auto& c : cars->enableList)
                if (std::find(carsBefore.begin(), carsBefore.end(), c.get()) == carsBefore.end())
                    CheckCar(*c, pos);
        }
    }

    std::string log;
    int persons = 0, carsPlaced = 0;

  private:
    static bool Same(const GenPosInfo& a, const GenPosInfo& b) {
        return a.pos == b.pos && a.curPos == b.curPos && a.prePos == b.prePos;
    }
    // A batch clears the queue and refills it; a release takes its front.
    static bool SameOrReleased(const std::vector<GenPosInfo>& before, const std::vector<GenPosInfo>& now) {
        auto equalFrom = [&](size_t skip) {
            if (before.size() < skip || before.size() - skip != now.size()) return false;
            for (size_t i = 0; i < now.size(); ++i)
                if (!Same(before[i + skip], now[i])) return false;
            return true;
        };
        return equalFrom(0) || equalFrom(1);
    }
    void CheckPerson(const GenPosInfo& g, const eng::Node& player) {
        ++persons;
        log += "frame " + std::to_string(frame_) + " person " + fmt(g.pos) + "\n";
        SCOPED_TRACE("person queued at frame " + std::to_string(frame_) + " at " + fmt(g.pos));
        EXPECT_GT(player.toLocal(g.pos).z, 0.f) << "in front of the player";
        // Within the pool's recycle radius (twice the spawn distance).
        EXPECT_LT(eng::distance(g.pos, player.pos()),
                  std::sqrt(NPCPoolController::instance->NPCRecycleDIstance));
        ASSERT_TRUE(g.curPos && g.prePos);
        const float side = besideLine(g.pos, g.prePos->position, g.curPos->position);
        // The spot is put square to its point's own axis; on the ring's corners that axis turns half a
        // segment's bend (4.5 degrees) from the chord measured here, which brings the spot up to 0.03 nearer.
        EXPECT_GE(side, 8.f * std::cos(glm::radians(4.5f)) - 0.01f);
        EXPECT_LE(side, 10.f + 0.01f);
    }
    // A parked motorbike its block lists (placed by the block streaming, off the lanes).
    bool ParkedBike(eng::vec3 p) {
        for (eng::Node* r : engine->world().roots())
            if (BlockMapDateNew* grid = r->findBelow<BlockMapDateNew>(true)) {
                BlockDateNew* b = grid->GetBlockDate(p);
                for (eng::vec3 m : b ? b->motorPos : std::vector<eng::vec3>{})
                    if (eng::distance(m, p) < 0.05f) return true;
            }
        return false;
    }
    void CheckCar(const AIsystem_script& car, eng::vec3 playerPos) {
        const eng::vec3 p = car.node()->pos();
        if (ParkedBike(p)) return;
        ++carsPlaced;
        log += "frame " + std::to_string(frame_) + " car " + fmt(p) + "\n";
        SCOPED_TRACE("car placed at frame " + std::to_string(frame_) + " at " + fmt(p));
        EXPECT_LT(eng::distance(p, playerPos), 160.f);
        ASSERT_TRUE(car.CurrentTarget && car.PrevTarget);
        const float side = besideLine(p, car.PrevTarget->position, car.CurrentTarget->position);
        EXPECT_TRUE(std::fabs(side - 1.75f) < 0.05f || std::fabs(side - 5.25f) < 0.05f) << side;
    }

    float walked_ = 0.f;
    int frame_ = 0;
};

TEST(CityScenario, ThreeMinutesRoundTheDistrictSpawnOnlyWhereTheCityMay) {
    CityRun run(7);
    ASSERT_TRUE(run.ok) << "the baked city did not load";
    run.walk(180.f);
    EXPECT_GT(run.persons, 20);
    EXPECT_GT(run.carsPlaced, 10);
}

TEST(CityScenario, AMissionEmptiesTheCityAndFreeRoamRefillsIt) {
    CityRun run(7);
    ASSERT_TRUE(run.ok) << "the baked city did not load";
    run.walk(20.f);
    AICarPoolController* cars = AICarPoolController::instance.get();
    CitySenceController* city = CitySenceController::instance.get();
    ASSERT_FALSE(cars->enableList.empty());
    // The switch itself empties the city (delivery then runs the free-roam update and refills it).
    GameController::instance->ChangeMode(GAMEMODE::DELIVER, 0);
    EXPECT_TRUE(cars->enableList.empty());
    EXPECT_TRUE(city->npcProduceList.empty());
    EXPECT_TRUE(city->carProduceList.empty());
    EXPECT_TRUE(NPCPoolController::instance->enableAIList.empty());
    GameController::instance->ChangeMode(GAMEMODE::NORMAL, 0);
    run.walk(10.f);
    EXPECT_FALSE(cars->enableList.empty());
}

// Where a new player stands still (the free-roam start, facing along MW) and the soak's stops, each about
// halfway along its block: people must come out in front of him, out of sight down the road, within a few
// seconds.
TEST(CityScenario, APlayerStandingHalfwayAlongABlockSeesPeopleComeOutInFront) {
    struct Case {
        const char* name;
        eng::vec3 pos, fwd;
    };
    const Case cases[] = {
        {"the free-roam start", {-119, 0, 41}, {1, 0, 0}},
        {"middle of MW", {-100, 0, 41}, {1, 0, 0}},
        {"middle of RB2 eastward", {0, 0, -41}, {1, 0, 0}},
        {"middle of RB2 westward", {0, 0, -41}, {-1, 0, 0}},
        {"middle of ME westward", {100, 0, 41}, {-1, 0, 0}},
        {"middle of RT2", {0, 0, 141}, {1, 0, 0}},
    };
    CityHarness city(7, kFrame);
    ASSERT_TRUE(city.ok);
    PlayerController* player = PlayerController::instance.get();
    NPCPoolController* pool = NPCPoolController::instance.get();
    ASSERT_TRUE(player && pool);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A mission's switch and back empties the street of the last stop's people.
        GameController::instance->ChangeMode(GAMEMODE::DELIVER, 0);
        GameController::instance->ChangeMode(GAMEMODE::NORMAL, 0);
        city.Place(c.pos);
        player->node()->setFwd(c.fwd);
        std::set<const AIController*> earlier;
        for (const auto& r : pool->enableAIList) earlier.insert(r.get());
        std::set<const AIController*> inFront;
        float nearest = 1e9f;
        for (int f = 0; f < static_cast<int>(10.0 / kFrame) && inFront.size() < 2; ++f) {
            city.Place(c.pos);
            player->node()->setFwd(c.fwd);
            city.engine->runFrame(kFrame);
            for (const auto& r : pool->enableAIList) {
                const eng::vec3 p = r->node()->pos();
                if (earlier.count(r.get()) || player->node()->toLocal(p).z <= 0.f) continue;
                inFront.insert(r.get());
                nearest = std::min(nearest, eng::distance(p, c.pos));
            }
        }
        EXPECT_GE(inFront.size(), 2u) << "people out in front within 10 s";
        EXPECT_GT(nearest, 20.f) << "nobody appears right beside the player";
    }
}

// A person fades in on his group's copy of the pool's fade material and wears his own skin once it ends.
TEST(CityScenario, APersonFadesInFromHisGroupsFadeCopyToHisSkin) {
    CityHarness city(7, kFrame);
    ASSERT_TRUE(city.ok);
    NPCPoolController* pool = NPCPoolController::instance.get();
    ASSERT_TRUE(pool && MaterialPool::instance);
    city.Place({-119, 0, 41});
    PlayerController::instance->node()->setFwd({1, 0, 0});
    for (int f = 0; f < 600 && pool->enableAIList.empty(); ++f) city.engine->runFrame(kFrame);
    ASSERT_FALSE(pool->enableAIList.empty()) << "nobody came out";
    AIController* ai = pool->enableAIList.front().get();
    eng::MeshDraw* skin = ai->skinObj ? ai->skinObj->find<eng::MeshDraw>() : nullptr;
    ASSERT_TRUE(skin && skin->current());
    ASSERT_TRUE(ai->skinNormalMat) << "the template names its skin";
    EXPECT_TRUE(ai->appearFlag);
    EXPECT_EQ(skin->current()->kind(), eng::ShadingKind::Fade);
    EXPECT_LT(skin->current()->colour().a, 0.1f);
    EXPECT_NE(skin->current(), ai->skinNormalMat.get());
    for (int f = 0; f < 70; ++f) city.engine->runFrame(kFrame);
    EXPECT_FALSE(ai->appearFlag);
    EXPECT_EQ(skin->current(), ai->skinNormalMat.get());
    EXPECT_EQ(skin->current()->kind(), eng::ShadingKind::Lit);
    EXPECT_FALSE(eng::Log::contains("a fade-in material is missing"));
}

TEST(CityScenario, OneSeedGivesOneSpawnLog) {
    std::string first, second;
    {
        CityRun run(42);
        ASSERT_TRUE(run.ok);
        run.walk(60.f);
        first = run.log;
    }
    {
        CityRun run(42);
        ASSERT_TRUE(run.ok);
        run.walk(60.f);
        second = run.log;
    }
    EXPECT_FALSE(first.empty());
    EXPECT_EQ(first, second);
}

}  // namespace
}  // namespace city::test
