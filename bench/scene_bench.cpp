/*
 * Times three ways of filling a world with objects: parsing and building a large scene from text,
 * spawning from a parsed template, and copying a live tree. All three use the same generated JSON,
 * in which each object carries one small component that refers to its root, so the cost of
 * resolving references is included. The text is made before the timed loops, and the parsing is
 * timed only in the scene benchmark. Worlds are cleared with the clock stopped, so that objects
 * from earlier iterations do not pile up without limit.
 */
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneDesc.h"
#include "engine/scene/SceneIo.h"
#include "engine/scene/Spawn.h"

namespace {

// A typical authored component: a few scalars, a vector, a list and a reference.
class Prop : public eng::Comp {
    ENG_COMP(Prop, eng::Comp)
  public:
    int kind = 0;
    float weight = 1.f;
    eng::vec3 offset{0.f};
    std::vector<float> samples;
    eng::Ref<eng::Node> anchor;
    // The names given here are the keys that sceneText writes under "f", so a field renamed in one
    // place must be renamed in the other.
    static void reflect(eng::Reflect<Prop>& r) {
        r.field("kind", &Prop::kind)
            .field("weight", &Prop::weight)
            .field("offset", &Prop::offset)
            .field("samples", &Prop::samples)
            .field("anchor", &Prop::anchor);
    }
};
// Registration lets the scene builder create this component from the type name "Prop" in the text.
ENG_REGISTER(Prop)

// roots x perRoot objects, each with one Prop referencing its root.
std::string sceneText(int roots, int perRoot, const char* kind) {
    std::string s = std::string(R"({"format":1,"kind":")") + kind + R"(","name":"Bench","nodes":[)";
    int id = 1;
    auto node = [&](int rootId, const std::string& name) {
        // Nodes and components draw from one counter, so each object uses two numbers: the first
        // root is 1 with component 2, and its first child is 3 with component 4.
        const int nodeId = id++;
        const int compId = id++;
        // The text closes the component list but leaves the node's own brace open. The caller must
        // add the children and the final brace.
        std::string n = R"({"id":)" + std::to_string(nodeId) + R"(,"name":")" + name +
                        R"(","active":true,"layer":"Default","tag":"","pos":[1.5,0,-2.25],"rot":[0,0,0,1],)"
                        R"("scale":[1,1,1],"comps":[{"id":)" +
                        std::to_string(compId) +
                        R"(,"type":"Prop","enabled":true,"f":{"kind":3,"weight":0.75,"offset":[0,1,0],)"
                        R"("samples":[0.1,0.2,0.3],"anchor":{"ref":)" +
                        std::to_string(rootId) + "}}}]";
        return n;
    };
    for (int r = 0; r < roots; ++r) {
        if (r) s += ",";
        // Read before node() advances the counter, so it equals the number the root is about to
        // get. With 100 objects per root the first root is 1 and the second is 201.
        int rootId = id;
        s += node(rootId, "Root" + std::to_string(r)) + R"(,"children":[)";
        // Starts at 1 because the root itself counts as one of the perRoot objects.
        for (int c = 1; c < perRoot; ++c) {
            if (c > 1) s += ",";
            s += node(rootId, "Obj" + std::to_string(c)) + R"(,"children":[]})";
        }
        s += "]}";
    }
    return s + "]}";
}

// Read, parse, build and activate a 10,000-object scene (the previous one is cleared outside the timing).
void BM_LoadScene10000(benchmark::State& state) {
    eng::Log::setEcho(false);
    const std::string text = sceneText(100, 100, "scene");
    eng::Engine e;
    for (auto _ : state) {
        std::string err;
        auto d = eng::parseSceneText(text, "bench.json", err);
        auto roots = eng::buildDesc(e.world(), *d, {});
        benchmark::DoNotOptimize(roots.data());
        state.PauseTiming();
        // Each iteration therefore builds into a world emptied of the previous scene, and the cost
        // of destroying 10,000 objects stays out of the time.
        e.world().clearScene();
        state.ResumeTiming();
    }
    state.SetLabel("budget: under 300 ms");
}
BENCHMARK(BM_LoadScene10000)->Unit(benchmark::kMillisecond);

// Spawn a cached 50-object template whose components reference its root.
void BM_SpawnTemplate50(benchmark::State& state) {
    eng::Log::setEcho(false);
    std::string err;
    auto desc = eng::parseSceneText(sceneText(1, 50, "template"), "bench.json", err);
    // The description is parsed once and handed to the template, so the loop measures spawning
    // alone.
    eng::Template t("Bench/Fifty", desc);
    eng::Engine e;
    int live = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(eng::spawn(e.world(), &t));
        // Clearing after each 256 spawns limits the world to 256 * 50 = 12,800 objects while
        // keeping pauses rare.
        if (++live == 256) {
            state.PauseTiming();
            e.world().clearScene();
            live = 0;
            state.ResumeTiming();
        }
    }
    state.SetLabel("budget: under 100 us");
}
BENCHMARK(BM_SpawnTemplate50)->Unit(benchmark::kMicrosecond);

// Copy a live 50-object tree (pools and carousels copy live objects).
void BM_CopyLive50(benchmark::State& state) {
    eng::Log::setEcho(false);
    std::string err;
    auto desc = eng::parseSceneText(sceneText(1, 50, "template"), "bench.json", err);
    eng::Engine e;
    // One root was asked for, so the first entry is the whole tree of 50.
    eng::Node* src = eng::buildDesc(e.world(), *desc, {}).front();
    // Marks the source to survive clearScene, which the loop uses to remove the copies. Without
    // this the first clearing would destroy the tree being copied.
    e.world().keepAcrossLoads(src);
    int live = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(eng::spawn(src));
        if (++live == 256) {
            state.PauseTiming();
            e.world().clearScene();
            live = 0;
            state.ResumeTiming();
        }
    }
    state.SetLabel("budget: under 100 us");
}
BENCHMARK(BM_CopyLive50)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
