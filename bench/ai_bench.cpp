// Persons on foot on the first city's sidewalks: one frame of 15 (the free-roam cap) and of 40 persons in a
// mix of states, the worst frame of 15 in which every person casts its wall ray and tests detection, and one
// sidewalk respawn.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "authoring/bake/NpcBake.h"
#include "authoring/bake/RoadBake.h"
#include "engine/anim/Animation.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/math/Math.h"
#include "engine/physics/BoxShape.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Resources.h"
#include "engine/scene/SceneDesc.h"
#include "engine/scene/SceneIo.h"
#include "game/ai/AIController.h"
#include "game/city/NPCPoolController.h"
#include "game/city/RoadInfoNew.h"
#include "game/city/roadInfoListNew.h"
#include "game/player/HealthController.h"
#include "game/player/PlayerController.h"

namespace {

// Times persons on foot in one street that the benchmarks share. The first call of street() bakes
// the roads and persons into this folder, loads the scene and sets up the player and the pool, all
// before a timed loop begins. A benchmark then checks ok(), calls populate to recycle whoever the
// last one left and spawn its own persons, and times engine frames or a single ResetAI. The
// budgets are label text: exceeding one fails nothing.
const std::string kOut = CITY_BENCH_OUT;

// The baked roads, the person templates, a player at a crossing and a pool that keeps persons within 80 m.
struct Street {
    // Owns the world that the pool, the player and the sidewalk pointers below point into, so it
    // has to live as long as they are used.
    std::unique_ptr<eng::Engine> engine = std::make_unique<eng::Engine>();
    city::NPCPoolController* pool = nullptr;
    city::PlayerController* player = nullptr;
    // Holds addresses of elements inside the roads' own point lists. Those lists must not grow or
    // be rebuilt after the constructor, or the pairs would dangle.
    std::vector<std::pair<city::RoadPointNew*, city::RoadPointNew*>> sidewalk;  // (point, the one before)

    // Gives up with a plain return when a bake fails, the scene does not parse or no roads are
    // found. The pool and player are then still null, which is what ok() tests.
    Street() {
        eng::Log::setEcho(false);
        // The roads are baked first, and a failure there skips the person bake.
        if (city::bake::RoadBake::Main(CITY_SKETCH, kOut) != 0 ||
            city::bake::NpcBake::Main(kOut, CITY_ASSETS) != 0)
            return;
        eng::res().setRoots({kOut, CITY_ASSETS});
        // Comes after both bakes, so the template lookups below read what was just written and not
        // something cached before.
        eng::res().clearCache();
        eng::installPhysics(*engine);
        engine->addModule(std::make_unique<eng::Animation>());
        std::string err;
        auto desc = eng::parseSceneFile(kOut + "/scenes/Trivanes.json", err);
        if (!desc) return;
        eng::buildDesc(engine->world(), *desc, eng::BuildOptions{});
        const city::roadInfoListNew* roads = city::roadInfoListNew::instance.get();
        if (!roads) return;
        // The sidewalks' ground: the bench loads the roads, not the blocks.
        eng::Node* ground = engine->world().create("Ground");
        // The box is 1 m high and centred at -0.5, so its top lies at y = 0. It reaches 300 m from
        // the origin on each side.
        ground->setPos(eng::vec3(0.f, -0.5f, 0.f));
        ground->setLayer(std::string_view("Floor"));
        ground->add<eng::BoxShape>()->setSize(eng::vec3(600.f, 1.f, 600.f));
        eng::Node* p = engine->world().create("Player");
        auto* h = p->add<city::HealthController>();
        player = p->add<city::PlayerController>();
        player->healCtl = h;
        pool = engine->world().create("NPCPool")->add<city::NPCPoolController>();
        const char* names[] = {"NormalWhite", "NormalWomen", "NormalWhite2", "NormalWomen2"};
        pool->normalWhitePreferb = eng::res().tmpl(std::string("NPC/") + names[0]);
        pool->normalWomenPreferb = eng::res().tmpl(std::string("NPC/") + names[1]);
        pool->normalWhite2Preferb = eng::res().tmpl(std::string("NPC/") + names[2]);
        pool->normalWomen2Preferb = eng::res().tmpl(std::string("NPC/") + names[3]);
        pool->normalAIHealthVal = {40, 50, 60, 70};
        pool->normalAIFallingMoney = {5, 8, 12, 15};
        // A squared distance: 80 m gives 80 * 80 = 6400.
        pool->NPCRecycleDIstance = 6400.f;
        // Starts at the second point so that there is one before it. A road of n points gives n -
        // 1 pairs, and a road with one point or none gives nothing.
        for (const auto& r : roads->roadList)
            for (size_t k = 1; k < r->roadPointList.size(); ++k)
                sidewalk.push_back({&r->roadPointList[k], &r->roadPointList[k - 1]});
    }
    bool ok() const { return pool && player && !sidewalk.empty(); }

    // n persons on the sidewalks nearest the player, walking; every third of them boxing or running after
    // the player when mixed.
    void populate(int n, bool mixed) {
        // Walks over a copy, because RecycleAI may change enableAIList and would upset a loop
        // running on the list itself.
        for (auto& r : std::vector<eng::Ref<city::AIController>>(pool->enableAIList))
            if (city::AIController* ai = r.get()) pool->RecycleAI(ai);
        const eng::vec3 centre = player->node()->pos();
        std::vector<std::pair<float, size_t>> order;
        // Squared distance first, index second: the sort orders by nearness without a square root
        // and settles equal distances by index, so the choice is repeatable.
        for (size_t i = 0; i < sidewalk.size(); ++i)
            order.push_back({eng::sqrLength(sidewalk[i].first->position - centre), i});
        std::sort(order.begin(), order.end());
        // The list size is read again on each pass, so a spawn that adds nobody just moves on to
        // the next point. If the points run out first, fewer than n persons remain.
        for (size_t k = 0; k < order.size() && static_cast<int>(pool->enableAIList.size()) < n; ++k) {
            auto [cur, pre] = sidewalk[order[k].second];
            // 9 m to either side of the point, so a point can take two persons. The check inside
            // the loop keeps an odd n exact: for 15, seven points give 14 and the eighth uses one
            // side.
            const eng::vec3 side = cur->right * 9.f;
            for (const eng::vec3 at : {cur->position + side, cur->position - side})
                if (static_cast<int>(pool->enableAIList.size()) < n) pool->GetNPC(cur, pre, at);
        }
        int i = 0;
        for (auto& r : pool->enableAIList) {
            city::AIController* ai = r.get();
            if (!ai) continue;
            // All start from walking, and the mix is laid over it. With 40 persons, 14 walk, 13
            // stand ready to fight and 13 run.
            ai->ChangeState(city::AISTATE::WALK);
            if (mixed && i % 3 == 1) ai->ChangeState(city::AISTATE::FIGHTREADY);
            if (mixed && i % 3 == 2) ai->ChangeState(city::AISTATE::RUN);
            ++i;
        }
    }
};

Street& street() {
    // Built once, on the first call, and kept until the process ends. Later benchmarks therefore
    // find the city loaded but also the persons of the one before.
    static Street s;
    return s;
}

void Frames(benchmark::State& state, int n, bool mixed, bool worst, const char* budget) {
    Street& s = street();
    if (!s.ok()) {
        state.SkipWithError("the street did not load");
        return;
    }
    s.populate(n, mixed);
    // A few untimed frames, so the first work after spawning does not count.
    s.engine->runFrames(4);
    int frames = 0;
    for (auto _ : state) {
        // Persons walk off over a long run and would be recycled: put them back now and then.
        if (++frames % 600 == 0) {
            // 600 frames of 1/60 s are 10 s of game time between two refills, and the pause keeps
            // the refill out of the result.
            state.PauseTiming();
            s.populate(n, mixed);
            state.ResumeTiming();
        }
        if (worst) {
            state.PauseTiming();
            // Every person's next check casts its wall ray and tests detection.
            for (auto& r : s.pool->enableAIList)
                if (city::AIController* ai = r.get()) {
                    // Set again before each frame, since the frame just run may have moved these
                    // values on.
                    ai->ChangeState(city::AISTATE::WALK);
                    ai->attackAIFlag = true;
                    ai->ttt = 1;
                }
            state.ResumeTiming();
        }
        // A fixed step, so the simulated time per frame does not depend on how fast the machine
        // is.
        s.engine->runFrame(1.0 / 60.0);
    }
    // Counted after the run, so the report shows when fewer persons than asked for were present.
    state.counters["persons"] = static_cast<double>(s.pool->enableAIList.size());
    state.SetLabel(budget);
}

void BM_Frame15(benchmark::State& state) {
    Frames(state, 15, false, false, "budget: under 0.3 ms");
}
void BM_Frame40Mixed(benchmark::State& state) {
    Frames(state, 40, true, false, "budget: under 0.8 ms");
}
void BM_WorstFrame15(benchmark::State& state) {
    Frames(state, 15, false, true, "budget: under 0.5 ms");
}

void BM_ResetAI(benchmark::State& state) {
    Street& s = street();
    if (!s.ok()) {
        state.SkipWithError("the street did not load");
        return;
    }
    s.populate(1, false);
    city::AIController* ai = s.pool->enableAIList.empty() ? nullptr : s.pool->enableAIList.front().get();
    if (!ai) {
        state.SkipWithError("no person");
        return;
    }
    // The same person is put back at the same point in each iteration, so the timing does not mix
    // different places.
    auto [cur, pre] = s.sidewalk.front();
    for (auto _ : state) ai->ResetAI(cur, pre, cur->position + cur->right * 9.f, false, false, false, false);
    state.SetLabel("budget: under 20 us");
}

BENCHMARK(BM_Frame15)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Frame40Mixed)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WorstFrame15)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ResetAI)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
