// Physics with the city's load: 3,000 static boxes (buildings, walls, props) and 100 moving bodies, stepped
// through the engine's physics world and, as the yardstick for the wrapper's own cost, the same scene built
// directly on Bullet. The program ends with the ratio of the two steps.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/Body.h"
#include "engine/physics/BoxShape.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/SphereShape.h"

namespace {

using eng::vec3;

// The scene both twins build: a ground, a 60 x 50 grid of blocks 12 units apart with streets between them,
// and cars and people in the streets.
constexpr int kBuildings = 3000;
constexpr int kMovers = 100;
vec3 buildingPos(int i, float& height) {
    height = 4.f + static_cast<float>((i * 7) % 11);
    return vec3(static_cast<float>(i % 60) * 12.f - 360.f, height * 0.5f,
                static_cast<float>(i / 60) * 12.f - 300.f);
}
bool moverIsCar(int i) {
    return i % 2 == 0;
}
vec3 moverPos(int i) {
    return vec3(static_cast<float>(i % 10) * 12.f - 54.f, 1.f, static_cast<float>(i / 10) * 12.f - 54.f);
}
// The movers drive along their street, turning back and forth, as the traffic does each step.
vec3 moverTarget(int step, size_t i) {
    const float a = static_cast<float>(step) * 0.02f * 0.5f + static_cast<float>(i);
    return vec3(std::sin(a) * 6.f, 0.f, std::cos(a) * 6.f);
}

struct CityScene {
    eng::Engine e;
    eng::PhysicsWorld& phys;
    std::vector<eng::Body*> bodies;

    // Out of line, so a profile tells the set-up from the timed loop.
    [[gnu::noinline]] CityScene() : e(config()), phys(eng::installPhysics(e)) {
        eng::Log::setEcho(false);
        eng::Node* ground = e.world().create("ground");
        ground->setLayer(std::string_view("Floor"));
        ground->setPos(vec3(0.f, -0.5f, 0.f));
        ground->add<eng::BoxShape>()->setSize(vec3(2000.f, 1.f, 2000.f));
        for (int i = 0; i < kBuildings; ++i) {
            eng::Node* n = e.world().create("building");
            n->setLayer(std::string_view("BUILDING"));
            float h = 0.f;
            n->setPos(buildingPos(i, h));
            n->add<eng::BoxShape>()->setSize(vec3(8.f, h, 8.f));
        }
        for (int i = 0; i < kMovers; ++i) {
            eng::Node* n = e.world().create("mover");
            const bool car = moverIsCar(i);
            n->setLayer(std::string_view(car ? "Car" : "AI"));
            n->setPos(moverPos(i));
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

    void stepOnce(int n) {
        for (size_t i = 0; i < bodies.size(); ++i) {
            vec3 dv = moverTarget(n, i) - bodies[i]->velocity();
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

// The same scene straight on Bullet, holding what the wrapper gives Bullet: one compound per body (the
// wrapper always builds one, so a body may own several shapes), the same step, solver iterations, sleeping
// thresholds and friction (0.6 per pair, here as the product of two square roots, Bullet's own rule), static
// colliders kept asleep and the static tree rebalanced once loaded. What the ratio leaves is the wrapper's
// own work: pose sync, write-back, pair filtering, sweeps and events.
struct RawCity {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> statics;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<float> masses;

    static btVector3 bt(vec3 v) { return btVector3(v.x, v.y, v.z); }

    [[gnu::noinline]] RawCity() {
        world.setGravity(btVector3(0.f, -9.81f, 0.f));
        world.getSolverInfo().m_numIterations = eng::PhysicsWorld::kSolverIterations;
        world.setForceUpdateAllAabbs(false);
        addStatic(vec3(1000.f, 0.5f, 1000.f), vec3(0.f, -0.5f, 0.f));
        for (int i = 0; i < kBuildings; ++i) {
            float h = 0.f;
            const vec3 p = buildingPos(i, h);
            addStatic(vec3(4.f, h * 0.5f, 4.f), p);
        }
        for (int i = 0; i < kMovers; ++i) {
            const bool car = moverIsCar(i);
            btCollisionShape* child = nullptr;
            if (car)
                child = keep(std::make_unique<btBoxShape>(btVector3(1.f, 0.6f, 2.f)));
            else
                child = keep(std::make_unique<btSphereShape>(0.4f));
            auto compound = std::make_unique<btCompoundShape>(true, 1);
            compound->addChildShape(btTransform::getIdentity(), child);
            const float mass = car ? 1200.f : 70.f;
            btVector3 inertia;
            child->calculateLocalInertia(mass, inertia);
            btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, keep(std::move(compound)), inertia);
            info.m_startWorldTransform = btTransform(btQuaternion::getIdentity(), bt(moverPos(i)));
            info.m_friction = kFriction;
            info.m_restitution = 0.f;
            auto rb = std::make_unique<btRigidBody>(info);
            rb->setSleepingThresholds(0.1f, 0.1f);
            world.addRigidBody(rb.get());
            bodies.push_back(std::move(rb));
            masses.push_back(mass);
        }
        // Rebalance the static tree once loaded, as the wrapper does.
        for (int i = 0; i < 3; ++i) stepOnce(i);
        broadphase.optimize();
        for (int i = 3; i < 50; ++i) stepOnce(i);
    }
    ~RawCity() {
        for (auto& b : bodies) world.removeRigidBody(b.get());
        for (auto& o : statics) world.removeCollisionObject(o.get());
    }

    template <class S>
    btCollisionShape* keep(std::unique_ptr<S> s) {
        shapes.push_back(std::move(s));
        return shapes.back().get();
    }

    void addStatic(vec3 half, vec3 pos) {
        auto* box = static_cast<btBoxShape*>(keep(std::make_unique<btBoxShape>(bt(half))));
        box->setMargin(std::min(0.04f, 0.5f * std::min({half.x, half.y, half.z})));
        auto o = std::make_unique<btCollisionObject>();
        o->setCollisionShape(box);
        o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
        o->setWorldTransform(btTransform(btQuaternion::getIdentity(), bt(pos)));
        o->setFriction(kFriction);
        o->setRestitution(0.f);
        // Static colliders never move: Bullet need not refresh their bounds each step.
        o->forceActivationState(ISLAND_SLEEPING);
        // Bullet's usual filter groups: static colliders never pair with each other.
        world.addCollisionObject(o.get(), btBroadphaseProxy::StaticFilter,
                                 btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
        statics.push_back(std::move(o));
    }

    void stepOnce(int n) {
        for (size_t i = 0; i < bodies.size(); ++i) {
            btRigidBody& rb = *bodies[i];
            btVector3 dv = bt(moverTarget(n, i)) - rb.getLinearVelocity();
            dv.setY(0.f);
            rb.applyCentralForce(dv * 5.f * masses[i]);
            rb.activate(true);
        }
        world.stepSimulation(0.02f, 0, 0.02f);
    }

    static constexpr float kFriction = 0.7745967f;  // squared: 0.6
};

void BM_PhysicsStepCityRawBullet(benchmark::State& state) {
    RawCity s;
    int n = 50;
    for (auto _ : state) s.stepOnce(n++);
    state.SetLabel("budget: the yardstick; the wrapper's step over this one stays under 1.15");
}
BENCHMARK(BM_PhysicsStepCityRawBullet)->Unit(benchmark::kMicrosecond);

// Loading a block: 3,051 static colliders added and pushed to the simulation once.
void BM_AddStaticColliders(benchmark::State& state) {
    eng::Log::setEcho(false);
    for (auto _ : state) {
        state.PauseTiming();
        auto e = std::make_unique<eng::Engine>(CityScene::config());
        eng::PhysicsWorld& phys = eng::installPhysics(*e);
        state.ResumeTiming();
        for (int i = 0; i < 3051; ++i) {
            eng::Node* n = e->world().create("wall");
            float h = 0.f;
            n->setPos(buildingPos(i, h));
            n->add<eng::BoxShape>()->setSize(vec3(8.f, h, 8.f));
        }
        phys.sync();
        state.PauseTiming();
        e.reset();
        state.ResumeTiming();
    }
    state.SetLabel("budget: under 10 ms for 3,051 colliders");
}
BENCHMARK(BM_AddStaticColliders)->Unit(benchmark::kMillisecond);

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

// Remembers each benchmark's CPU time per iteration, so the program can end with the wrapper's ratio.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        // The median when repeated, else the fastest run.
        for (const Run& r : runs) {
            if (r.error_occurred) continue;
            const std::string name = r.run_name.function_name;
            const double t = r.GetAdjustedCPUTime();
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median") {
                medians[name] = t;
            } else if (r.run_type == Run::RT_Iteration) {
                auto it = times.find(name);
                times[name] = it == times.end() ? t : std::min(it->second, t);
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    double time(const std::string& name) const {
        auto m = medians.find(name);
        if (m != medians.end()) return m->second;
        auto t = times.find(name);
        return t != times.end() ? t->second : 0.0;
    }
    std::map<std::string, double> times, medians;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double wrapped = reporter.time("BM_PhysicsStepCity");
    const double raw = reporter.time("BM_PhysicsStepCityRawBullet");
    if (wrapped > 0.0 && raw > 0.0)
        std::printf("physics step, wrapper / raw Bullet: %.3f (budget: under 1.15)\n", wrapped / raw);
    benchmark::Shutdown();
    return 0;
}
