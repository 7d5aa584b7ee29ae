// Rendering costs of a city view: 3,000 boxes of 30 materials seen from a street.
#include <benchmark/benchmark.h>

#include "engine/core/Engine.h"
#include "engine/render/MeshDraw.h"
#include "engine/render/Renderer.h"
#include "engine/render/View.h"

namespace {

using namespace eng;

// A street through a grid of buildings: 3,000 boxes in 30 materials.
void buildCity(Engine& e, int boxes) {
    // Red climbs from 0.3 to 0.88 and blue falls from 0.7 to 0.12 over the 30 materials, so no two
    // are equal and boxes can share a batch only through the same material.
    std::vector<std::shared_ptr<Shading>> mats;
    for (int i = 0; i < 30; ++i)
        mats.push_back(Shading::make(ShadingKind::Lit, {0.3f + 0.02f * float(i), 0.5f, 0.7f - 0.02f * float(i), 1}));
    for (int i = 0; i < boxes; ++i) {
        Node* n = e.world().create("Building");
        // Boxes fill rows of 60. With 3,000 of them x runs from -360 to 348 and z from 8 to 49 *
        // 14 + 8 = 694, which stays inside the far clip of 800 set below.
        float x = float(i % 60) * 12.f - 360.f;
        float z = float(i / 60) * 14.f + 8.f;
        // Only column 30, at x = 0, is this close to the camera's line. It moves to x = 24.
        if (std::abs(x) < 10.f) x += 24.f;  // keep the street open
        n->setPos({x, 5, z});
        n->setLocalScale({8, 10.f + float(i % 7) * 4.f, 10});
        // Since 60 is a multiple of 30, all boxes of a column share one material, and each
        // material serves 3,000 / 30 = 100 boxes.
        n->add<MeshDraw>()->setShared(mats[size_t(i) % mats.size()]);
    }
    Node* cam = e.world().create("Cam");
    cam->setPos({0, 1.7f, 0});
    auto* v = cam->add<View>();
    v->farClip = 800.f;
    v->main = true;
}

void BM_CityViewDrawCalls(benchmark::State& state) {
    Engine e;
    // The engine owns the renderer, and r is only borrowed. It is built without the offscreen
    // configuration used by glFrame, as this benchmark is about culling and batching.
    auto* r = e.addModule(std::make_unique<Renderer>());
    buildCity(e, 3000);
    for (auto _ : state) r->renderFrame(e);
    // The statistics are read once, after the loop. Neither the scene nor the view changes between
    // frames, so the last frame stands for all of them.
    state.counters["drawCalls"] = r->stats().drawCalls;
    state.counters["triangles"] = double(r->stats().triangles);
    state.counters["instances"] = r->stats().instances;
    state.SetLabel("budget: under 300 draw calls, cull and batch under 2 ms");
}
BENCHMARK(BM_CityViewDrawCalls)->Unit(benchmark::kMillisecond);

void glFrame(benchmark::State& state, int boxes) {
    std::string err;
    // Creation gives null and fills err when no offscreen context can be had. The benchmark is
    // then skipped with that reason.
    auto made = Renderer::create({RenderConfig::Kind::Offscreen, 800, 480, "bench"}, err);
    if (!made) {
        state.SkipWithError(("no offscreen OpenGL: " + err).c_str());
        return;
    }
    Engine e;
    auto* r = e.addModule(std::move(made));
    // The one-box scene goes through the same frame and read-back as the city, so its time shows
    // the fixed cost that the city's time is compared with.
    if (boxes == 1) {
        Node* n = e.world().create("Box");
        n->setPos({0, 1.7f, 10});
        n->add<MeshDraw>();
        e.world().create("Cam")->add<View>();
    } else {
        buildCity(e, boxes);
    }
    for (auto _ : state) {
        r->renderFrame(e);
        (void)r->capture().w;  // waits for the GPU, so the time is the frame's
    }
    state.counters["drawCalls"] = r->stats().drawCalls;
    state.counters["triangles"] = double(r->stats().triangles);
}

void BM_CityViewFrameOffscreen(benchmark::State& state) {
    glFrame(state, 3000);
    state.SetLabel("budget: report; on software GL only the ratio to BM_SingleBoxFrameOffscreen means anything");
}
BENCHMARK(BM_CityViewFrameOffscreen)->Unit(benchmark::kMillisecond);

void BM_SingleBoxFrameOffscreen(benchmark::State& state) {
    glFrame(state, 1);
    state.SetLabel("budget: baseline for the city frame");
}
BENCHMARK(BM_SingleBoxFrameOffscreen)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
