// Physics with the city's load: 3,000 static boxes (buildings, walls, props) and 100 moving bodies.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/Body.h"
#include "engine/physics/BoxShape.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/SphereShape.h"

namespace {

using eng::vec3;

struct CityScene {
    eng::Engine e;
    eng::PhysicsWorld& phys;
    std::vector<eng::Body*> bodies;

    CityScene() : e(config()), phys(eng::installPhysics(e)) {
        eng::Log::setEcho(false);
        eng::Node* ground = e.world().create("ground");
        ground->setLayer(std::string_view("Floor"));
        ground->setPos(vec3(0.f, -0.5f, 0.f));
        ground->add<eng::BoxShape>()->setSize(vec3(2000.f, 1.f, 2000.f));
        // A 60 x 50 grid of blocks 12 units apart, with streets between them.
        for (int i = 0; i < 3000; ++i) {
            eng::Node* n = e.world().create("building");
            n->setLayer(std::string_view("BUILDING"));
            const float x = static_cast<float>(i % 60) * 12.f - 360.f;
            const float z = static_cast<float>(i / 60) * 12.f - 300.f;
            const float h = 4.f + static_cast<float>((i * 7) % 11);
            n->setPos(vec3(x, h * 0.5f, z));
            n->add<eng::BoxShape>()->setSize(vec3(8.f, h, 8.f));
        }
        // Cars and people in the streets.
        for (int i = 0; i < 100; ++i) {
            eng::Node* n = e.world().create("mover");
            const bool car = i % 2 == 0;
            n->setLayer(std::string_view(car ? "Car" : "AI"));
            const float x = static_cast<float>(i % 10) * 12.f - 54.f;
            const float z = static_cast<float>(i / 10) * 12.f - 54.f;
            n->setPos(vec3(x, 1.f, z));
            if (car)
                n->add<eng::BoxShape>()->setSize(vec3(2.f, 1.2f, 4.f));
            else
                n->add<eng::SphereShape>()->setRadius(0.4f);
            auto* b = n->add<eng::Body>();
            b->setMass(car ? 1200.f : 70.f);
            b->setFast(true);  // vehicles and people get swept tests
            bodies.push_back(b);
        }
        for (int i = 0; i < 50; ++i) stepOnce(i);
    }

    static eng::EngineConfig config() {
        eng::EngineConfig c;
        c.frameTime = 0.02;
        return c;
    }

    // The movers drive along their street, turning back and forth, as the traffic does each step.
    void stepOnce(int n) {
        const float t = static_cast<float>(n) * 0.02f;
        for (size_t i = 0; i < bodies.size(); ++i) {
            const float a = t * 0.5f + static_cast<float>(i);
            const vec3 target(std::sin(a) * 6.f, 0.f, std::cos(a) * 6.f);
            vec3 dv = target - bodies[i]->velocity();
            dv.y = 0.f;
            bodies[i]->push(dv * 5.f, eng::PushMode::Accel);
        }
        phys.physicsStep(e, 0.02f);
    }
};

void BM_PhysicsStepCity(benchmark::State& state) {
    CityScene s;
    int n = 50;
    for (auto _ : state) s.stepOnce(n++);
    state.SetLabel("budget: under 1 ms per step (3,000 static boxes, 100 moving bodies)");
}
BENCHMARK(BM_PhysicsStepCity)->Unit(benchmark::kMicrosecond);

// A frame's worth of ray tests: ground probes, forward obstacle rays and lines of sight.
void BM_Rays1000City(benchmark::State& state) {
    CityScene s;
    std::vector<std::pair<vec3, vec3>> rays;
    for (int i = 0; i < 1000; ++i) {
        const float x = static_cast<float>((i * 37) % 700) - 350.f;
        const float z = static_cast<float>((i * 53) % 580) - 290.f;
        if (i % 2 == 0)
            rays.emplace_back(vec3(x, 1.f, z), vec3(0.f, -1.f, 0.f));
        else
            rays.emplace_back(vec3(x, 1.2f, z),
                              vec3(std::sin(static_cast<float>(i)), 0.f, std::cos(static_cast<float>(i))));
    }
    eng::RayHit hit;
    for (auto _ : state) {
        int hits = 0;
        for (size_t i = 0; i < rays.size(); ++i) {
            const float len = i % 2 == 0 ? 2.f : 50.f;
            hits += s.phys.castRay(rays[i].first, rays[i].second, len, eng::LayerMask::all(), false, &hit);
        }
        benchmark::DoNotOptimize(hits);
    }
    state.SetLabel("budget: under 1 ms for all 1,000 rays");
}
BENCHMARK(BM_Rays1000City)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
