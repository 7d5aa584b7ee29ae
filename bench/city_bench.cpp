// Free roam on the baked city: the mode's frame at full population, one pedestrian batch, taking a person
// from the pool, the pre-aimed target and the wanted level's frame.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/BakedCityBench.h"
#include "engine/core/Engine.h"
#include "engine/core/World.h"
#include "engine/math/Math.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/SceneDesc.h"
#include "engine/scene/Template.h"
#include "game/ai/AICarPoolController.h"
#include "game/ai/AIController.h"
#include "game/city/CitySenceController.h"
#include "game/city/NPCPoolController.h"
#include "game/city/PoliceLevelCtl.h"
#include "game/city/RoadInfoNew.h"
#include "game/city/VirtualMapController.h"
#include "game/city/roadInfoListNew.h"
#include "game/player/PlayerController.h"

namespace {

// Each runFrame call advances the engine by this step, so the 10 and 600 frames of the set-up
// stand for about 0.17 s and 10 s of play.
constexpr double kFrame = 1.0 / 60.0;

// Gives null when the text does not parse, and the error string is dropped. For the person that
// null reaches ok(), which makes the benchmarks skip instead of running without people.
std::unique_ptr<eng::Template> templateOf(const char* text, const char* name) {
    std::string error;
    auto desc = eng::parseSceneText(text, name, error);
    return desc ? std::make_unique<eng::Template>(std::string("Bench/") + name, desc) : nullptr;
}

// The city as the game runs it, with a player stand-in on the ring road and bare persons and cars wherever
// the scene has no templates of its own yet.
struct City : BakedCityBench {
    // City owns both templates, while the pool and the car controller only get pointers to them.
    // They have to live as long as anything can still be copied from them, which the static City
    // in cityRun() ensures.
    std::unique_ptr<eng::Template> person, car;
    city::CitySenceController* mode = nullptr;
    city::NPCPoolController* pool = nullptr;
    city::AICarPoolController* cars = nullptr;
    city::RoadInfoNew* road = nullptr;

    // Each early return leaves some of the pointers null, and ok() reads that as a failed load.
    // Nothing is thrown, so every benchmark has to ask ok() before it touches the city.
    City() : BakedCityBench(1) {
        if (!player) return;
        mode = city::CitySenceController::instance.get();
        pool = city::NPCPoolController::instance.get();
        cars = city::AICarPoolController::instance.get();
        if (!mode || !pool || !cars || !city::roadInfoListNew::instance) return;
        road = city::roadInfoListNew::instance->RoadAt(1);
        // The refs in the text point at ids inside the same template: 3 is the HealthController, 5
        // the FireTarget child 1.3 above the feet, 1 the person's own node. The capsule is 1.8
        // high and centred at 0.9, so it stands on the node's origin.
        person = templateOf(
            R"({"format":1,"kind":"template","name":"Person","nodes":[{"id":1,"name":"Person","layer":"AI",)"
            R"("comps":[{"id":2,"type":"AIController","f":{"type":"NORMALWHITE","healthCtl":{"ref":3},)"
            R"("fireTarget":{"ref":5},"visableRander":{"ref":1}}},{"id":3,"type":"HealthController"},)"
            R"({"id":4,"type":"CapsuleShape","f":{"radius":0.35,"height":1.8,"centre":[0,0.9,0]}}],)"
            R"("children":[{"id":5,"name":"FireTarget","pos":[0,1.3,0]}]}]})",
            "Person");
        car = templateOf(
            R"({"format":1,"kind":"template","name":"Car","nodes":[{"id":1,"name":"Car","layer":"Car",)"
            R"("comps":[{"id":2,"type":"AIsystem_script"}]}]})",
            "Car");
        // Only empty slots are filled, so templates that the scene brings along win over the bare
        // person.
        for (auto* t : {&pool->normalWhitePreferb, &pool->normalWomenPreferb, &pool->normalWhite2Preferb,
                        &pool->normalWomen2Preferb})
            if (!*t) *t = person.get();
        // Eight entries share the one bare car, and only when the scene's list is empty.
        if (cars->aiCarPreferb.empty()) cars->aiCarPreferb.assign(8, eng::Ref<eng::Template>(car.get()));
        // The player stands on the ring road; free roam's first frames put the city in its mode.
        for (int f = 0; f < 10; ++f) engine->runFrame(kFrame);
        // Where one spot search yields the most spots: the batches there are the costliest.
        city::VirtualMapController* vm = mode->virtualMapController.get();
        // Tries the midpoint of every road segment and keeps the one with the most spots. The
        // comparison is strict, so the first of equal places wins. Without a locator, or when no
        // place yields a spot, the defaults below stay in force.
        size_t most = 0;
        eng::vec3 best(0.f, 0.f, -50.f), along(1.f, 0.f, 0.f);
        for (const auto& ref : city::roadInfoListNew::instance->roadList)
            for (size_t k = 0; vm && ref && k + 1 < ref->roadPointList.size(); ++k) {
                const eng::vec3 a = ref->roadPointList[k].position, b = ref->roadPointList[k + 1].position;
                const eng::vec3 p = eng::lerp(a, b, 0.5f);
                // Locating has to come first: the spot search takes only a distance and works from
                // the place located last.
                vm->GetPlayerLocation(p);
                vm->GetNpcProducePosByRoad(mode->npcProduceDistance);
                if (vm->npcProducePos.size() > most) {
                    most = vm->npcProducePos.size();
                    best = p;
                    // The direction of the winning segment, used below to turn the player along
                    // the road.
                    along = eng::safeNormal(b - a);
                }
            }
        player->node()->setPos(best);
        player->node()->setFwd(along);
        // Ten seconds of game time at the new place let the mode settle round the player before
        // the city is topped up.
        for (int f = 0; f < 600; ++f) engine->runFrame(kFrame);
        Fill();
    }
    // Tops the city up to its caps: 15 persons on the sidewalks and 15 cars on the lanes round the player.
    void Fill() {
        // Tries go round roads 0 to 3 and move one segment on after every fourth try: i = 5 gives
        // road 1, segment 1. The size is read afresh each time because a call may place nobody,
        // and the limit of 200 tries ends the loop if the cap is never reached.
        for (size_t i = 0; pool->enableAIList.size() < 15 && i < 200; ++i) {
            city::RoadInfoNew* r = city::roadInfoListNew::instance->RoadAt(static_cast<int>(i % 4));
            // A segment needs two points. With a single point the modulus below would be zero.
            if (!r || r->roadPointList.size() < 2) continue;
            city::RoadPointNew* a = &r->roadPointList[(i / 4) % (r->roadPointList.size() - 1)];
            city::RoadPointNew* b = a + 1;
            // The person starts halfway along the segment, moved 9 to one side. The side changes
            // every four tries, so one road gets both in turn: on road 1, i = 1 goes to the right
            // and i = 5 to the left.
            pool->GetNPC(b, a,
                         eng::lerp(a->position, b->position, 0.5f) + a->right * (i % 8 < 4 ? 9.f : -9.f));
        }
        // The same scheme over six roads, without the sideways shift. As 6 is even, the last
        // argument follows the road's index: roads 0, 2 and 4 always pass 0, and roads 1, 3 and 5
        // pass 1.
        for (size_t i = 0; cars->enableList.size() < 15 && i < 200; ++i) {
            city::RoadInfoNew* r = city::roadInfoListNew::instance->RoadAt(static_cast<int>(i % 6));
            if (!r || r->roadPointList.size() < 2) continue;
            city::RoadPointNew* a = &r->roadPointList[(i / 6) % (r->roadPointList.size() - 1)];
            cars->GetCar(eng::lerp(a->position, (a + 1)->position, 0.5f), a + 1, a, static_cast<int>(i % 2));
        }
    }
    // Takes every person back into the free lists.
    void RecycleAll() {
        // The pointers are copied out first, because RecycleAI takes persons out of enableAIList
        // and would disturb a loop running over that list.
        std::vector<city::AIController*> out;
        for (auto& a : pool->enableAIList) out.push_back(a.get());
        for (city::AIController* a : out) pool->RecycleAI(a);
    }
    bool ok() const { return mode && pool && cars && road && person; }
    // Wraps past the last point, so any index works as long as the road has points; ok() does not
    // check for an empty one. The pointer is good only while roadPointList keeps its storage.
    city::RoadPointNew* point(size_t i) { return &road->roadPointList[i % road->roadPointList.size()]; }
};

// Built on the first call and shared by all benchmarks here, so the costly set-up is paid once and
// outside the timed loops. Each benchmark inherits the population the one before it left, which is
// why they fill, recycle or empty the lists themselves.
City& cityRun() {
    static City c;
    return c;
}

// Calls the mode's MyUpdate directly rather than a whole engine frame, so physics, drawing and the
// other components stay out of the time. The counters show the population after the last
// iteration, which tells whether the city stayed full.
void BM_FreeRoamFrameAtFullPopulation(benchmark::State& state) {
    City& c = cityRun();
    if (!c.ok()) return state.SkipWithError("the city did not load");
    c.Fill();
    for (auto _ : state) c.mode->MyUpdate();
    state.counters["persons"] = static_cast<double>(c.pool->enableAIList.size());
    state.counters["cars"] = static_cast<double>(c.cars->enableList.size());
    state.SetLabel("budget: under 15 us a frame, batches included");
}
// The fixed count makes every run cover the same stretch of play, so batches weigh equally in each
// result.
BENCHMARK(BM_FreeRoamFrameAtFullPopulation)->Iterations(10000);

void BM_PedestrianBatch(benchmark::State& state) {
    City& c = cityRun();
    if (!c.ok()) return state.SkipWithError("the city did not load");
    // With the city full a batch stops at the cap; here the persons are taken back first.
    c.RecycleAll();
    for (auto _ : state) {
        c.mode->GenerateNpc(c.mode->npcProduceDistance);
        benchmark::DoNotOptimize(c.mode->npcProduceList.data());
    }
    // The queue's length after the last batch, not an average over all of them.
    state.counters["queued"] = static_cast<double>(c.mode->npcProduceList.size());
    state.SetLabel("budget: under 20 us with locate and spot search");
}
BENCHMARK(BM_PedestrianBatch);

// Every iteration hands its person back outside the timing, so the next call finds one in the free
// lists and no template copy is measured.
void BM_GetNPCFromTheFreeList(benchmark::State& state) {
    City& c = cityRun();
    if (!c.ok()) return state.SkipWithError("the city did not load");
    const eng::vec3 pos = c.point(2)->position + eng::vec3(0.f, 0.f, 9.f);
    int placed = 0;
    for (auto _ : state) {
        c.pool->GetNPC(c.point(2), c.point(1), pos);
        state.PauseTiming();
        // Adds one when somebody is on the street after the call. Averaged over the iterations, a
        // reading of 1 means that no call came back empty-handed.
        placed += !c.pool->enableAIList.empty();
        if (!c.pool->enableAIList.empty()) c.pool->RecycleAI(c.pool->enableAIList.back().get());
        state.ResumeTiming();
    }
    state.counters["placed"] = benchmark::Counter(placed, benchmark::Counter::kAvgIterations);
    state.SetLabel("budget: under 20 us");
}
BENCHMARK(BM_GetNPCFromTheFreeList);

// The counterpart of the free list benchmark: with all four lists empty, GetNPC has to build its
// person from a template.
void BM_GetNPCAsANewCopy(benchmark::State& state) {
    City& c = cityRun();
    if (!c.ok()) return state.SkipWithError("the city did not load");
    const eng::vec3 pos = c.point(2)->position + eng::vec3(0.f, 0.f, 9.f);
    auto emptyFreeLists = [&] {
        for (auto* l : {&c.pool->normalWhiteList, &c.pool->normalWomenList, &c.pool->normalWhite2List,
                        &c.pool->normalWomen2List}) {
            // The nodes go at once, before the list is cleared, since the list is what leads to
            // them. Empty entries are skipped.
            for (auto& a : *l)
                if (a) c.engine->world().destroyNow(a->node());
            l->clear();
        }
    };
    // Clears what earlier benchmarks left behind, so that the first timed call makes a copy too.
    emptyFreeLists();
    int placed = 0;
    for (auto _ : state) {
        c.pool->GetNPC(c.point(2), c.point(1), pos);
        state.PauseTiming();
        placed += !c.pool->enableAIList.empty();
        if (!c.pool->enableAIList.empty()) c.pool->RecycleAI(c.pool->enableAIList.back().get());
        // The person just recycled now sits in a free list and would be reused by the next call,
        // so the lists are emptied again while the clock is stopped.
        emptyFreeLists();
        state.ResumeTiming();
    }
    state.counters["placed"] = benchmark::Counter(placed, benchmark::Counter::kAvgIterations);
    state.SetLabel("budget: under 200 us");
}
BENCHMARK(BM_GetNPCAsANewCopy);

void BM_PreFireTargetOverSixteenVisiblePersons(benchmark::State& state) {
    City& c = cityRun();
    if (!c.ok()) return state.SkipWithError("the city did not load");
    c.RecycleAll();
    // Sixteen persons in front of the player, farthest first so that every one is tried with its ray (the
    // stand-in has no body, so no line counts as clear and none ends the search early).
    const eng::vec3 at = c.player->node()->pos();
    // Rows lie 24, 18, 12 and 6 ahead in z, and the four columns at -9, -3, 3 and 9 in x, all
    // relative to the player.
    for (int row = 3; row >= 0; --row)
        for (int col = 0; col < 4; ++col)
            c.pool->GetNPC(c.point(2), c.point(1),
                           at + eng::vec3(-9.f + 6.f * static_cast<float>(col), 0.f,
                                          6.f + 6.f * static_cast<float>(row)));
    // Replaces the screen test with one that accepts everybody, so none of the sixteen drops out
    // before its ray. The hook is static and stays in place for the benchmarks that run
    // afterwards.
    city::CitySenceController::isOnScreen = [](const city::AIController&) { return true; };
    // No frame runs between placing the persons and the search, so the physics world is brought up
    // to date by hand for the rays to meet them where they stand.
    if (eng::PhysicsWorld* p = eng::physics(*c.engine)) p->sync();
    for (auto _ : state) benchmark::DoNotOptimize(c.mode->GetPreFireTarget());
    state.counters["persons"] = static_cast<double>(c.pool->enableAIList.size());
    state.SetLabel("budget: under 20 us with the rays");
}
BENCHMARK(BM_PreFireTargetOverSixteenVisiblePersons);

void BM_WantedLevelFrame(benchmark::State& state) {
    City& c = cityRun();
    if (!c.ok()) return state.SkipWithError("the city did not load");
    city::PoliceLevelCtl* wanted = city::PoliceLevelCtl::instance.get();
    if (!wanted) return state.SkipWithError("the city has no wanted level");
    // The score is set again on every pass because the step itself lowers it; otherwise later
    // passes would measure a different state.
    for (auto _ : state) {
        city::PoliceLevelCtl::score = 40;  // decaying, so every branch of the step runs
        wanted->onFrame();
    }
    state.SetLabel("budget: under 0.5 us");
}
BENCHMARK(BM_WantedLevelFrame);

}  // namespace

BENCHMARK_MAIN();
