// Clip evaluation for a crowd: 40 characters of 15 bones, three layers (a base cross-fade in progress, a
// masked upper-body layer and an additive recoil), evaluated once per frame.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animation.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/core/Engine.h"
#include "engine/math/Math.h"

namespace {
using namespace eng;

// Times ClipPlayer::update for a crowd without the rest of the engine frame. gait makes four clips
// once, and the players share them while keeping their own layer, mask and fade settings. The bone
// tables drive both the node trees and the curve paths through pathOf, so a clip finds its bones
// because the two are spelled alike.
constexpr int kCharacters = 40;
// Runs parallel to kParents: the same place names a bone and its parent. A parent has to stand
// before its children, because the models are built in this order, and the empty parent marks the
// root.
const char* const kBones[15] = {"Hips", "Waist", "Chest", "Neck", "Head", "ArmL", "ForeL", "HandL",
                                "ArmR", "ForeR", "HandR", "LegL", "ShinL", "LegR", "ShinR"};
const char* const kParents[15] = {"", "Hips", "Waist", "Chest", "Neck", "Chest", "ArmL", "ForeL",
                                  "Chest", "ArmR", "ForeR", "Hips", "LegL", "Hips", "LegR"};

// Walks up the parents and puts each name in front: HandL gives Hips/Waist/Chest/ArmL/ForeL/HandL.
// The inner search has no end test, so every parent named must also be in kBones.
std::string pathOf(int i) {
    std::string p = kBones[i];
    for (std::string parent = kParents[i]; !parent.empty();) {
        p = parent + "/" + p;
        int j = 0;
        while (parent != kBones[j]) ++j;
        parent = kParents[j];
    }
    return p;
}

// A 1 s clip keyed at 30 fps on every bone's rotation, plus the hips' height.
std::shared_ptr<Clip> gait(const std::string& name, float amp, float phase) {
    auto c = std::make_shared<Clip>();
    c->name = name;
    c->length = 1.f;
    for (int b = 0; b < 15; ++b) {
        std::vector<RotKey> keys;
        // 31 keys, so both 0 s and 1 s have one. The sine covers a full turn, and the two ends
        // meet.
        for (int k = 0; k <= 30; ++k) {
            float t = k / 30.f;
            // Adding b shifts each bone by one radian, so the bones do not all turn alike.
            keys.push_back({t, fromEuler({amp * std::sin(6.2831853f * t + phase + b), 0.f, 0.f})});
        }
        c->addRot(pathOf(b), std::move(keys));
    }
    c->addCurve("Hips", "localPos.y", Curve::linear(0.f, 0.95f, 1.f, 0.97f));
    return c;
}

void BM_EvaluateCrowd(benchmark::State& state) {
    Engine e;
    e.addModule(std::make_unique<Animation>());
    auto idle = gait("idle", 3.f, 0.f);
    auto walk = gait("walk", 25.f, 1.f);
    auto aim = gait("aim", 10.f, 2.f);
    auto shot = gait("shot", 5.f, 0.5f);
    std::vector<ClipPlayer*> players;
    for (int i = 0; i < kCharacters; ++i) {
        Node* model = e.world().create("Model");
        // Cuts the last name off the path to find the parent: Hips/Waist becomes Hips. The root
        // bone has no parent name and hangs directly under the model.
        for (int b = 0; b < 15; ++b) e.world().create(kBones[b], kParents[b][0] ? model->findPath(pathOf(b).substr(0, pathOf(b).rfind('/'))) : model);
        auto* p = model->add<ClipPlayer>();
        p->addClip(idle);
        p->addClip(walk);
        ClipState* up = p->addClip(aim);
        up->setLayer(1);
        up->addMask(model->findPath("Hips/Waist/Chest"));
        ClipState* add = p->addClip(shot);
        add->setLayer(2);
        add->setBlend(ClipBlend::Add);
        p->play("idle");
        p->play("aim");
        p->play("shot");
        // A fade that stays in progress for the whole run.
        p->fadeTo("walk", 1.0e6f);
        players.push_back(p);
    }
    // One whole frame outside the timing, before the players are updated by hand.
    e.runFrame(1.0 / 60.0);
    for (auto _ : state) {
        for (ClipPlayer* p : players) p->update(1.f / 60.f, 1.f / 60.f);
        // Makes the compiler treat the written poses as used, so the work is not optimised away.
        benchmark::ClobberMemory();
    }
    state.SetLabel("budget: under 0.5 ms per frame");
}
BENCHMARK(BM_EvaluateCrowd)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
