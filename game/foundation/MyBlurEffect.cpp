/*
 * Blurs the camera image by running a list of passes between the source, two borrowed quarter-size
 * targets and the destination. passPlan decides the order and the tap offsets, and onViewImage
 * turns its indexes into real targets and runs each step. All instances share one shading, which
 * is filled with new taps before each blurred pass and made again on demand after an instance
 * drops it.
 */
#include "game/foundation/MyBlurEffect.h"

#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shading.h"

namespace city {

void MyBlurEffect::reflect(eng::Reflect<MyBlurEffect>& r) {
    r.field("iterations", &MyBlurEffect::iterations).field("blurSpread", &MyBlurEffect::blurSpread);
}

// Returns the holder by reference so that callers can fill or reset the one shared pointer.
std::shared_ptr<eng::Shading>& MyBlurEffect::shared() {
    // Never destroyed at exit: the engine's object table may already be gone by then.
    static auto* holder = new std::shared_ptr<eng::Shading>();
    return *holder;
}

eng::Shading* MyBlurEffect::material() {
    std::shared_ptr<eng::Shading>& m = shared();
    if (!m) {
        // Never saved: it lives only in this process.
        m = eng::Shading::make(eng::ShadingKind::Unlit);
        m->name = blurMatString;
    }
    return m.get();
}

bool MyBlurEffect::hasMaterial() {
    return static_cast<bool>(shared());
}

// With a spread of 0.6 the offsets are 0.5, 1.1 and 1.7 for iterations 0, 1 and 2.
std::array<eng::vec2, 4> MyBlurEffect::coneTaps(int iteration) const {
    const float off = blurSpread * static_cast<float>(iteration) + 0.5f;
    return {eng::vec2(-off, -off), eng::vec2(-off, off), eng::vec2(off, off), eng::vec2(off, -off)};
}

std::array<eng::vec2, 4> MyBlurEffect::downSampleTaps() {
    return {eng::vec2(-1, -1), eng::vec2(-1, 1), eng::vec2(1, 1), eng::vec2(1, -1)};
}

// A pass never reads the target it writes. Three iterations give source to 0, 0 to 1, 1 to 0, 0 to
// 1, then 1 to the destination; zero iterations leave just the down-sample and the copy.
std::vector<MyBlurEffect::Pass> MyBlurEffect::passPlan() const {
    std::vector<Pass> plan;
    const auto down = downSampleTaps();
    plan.push_back({kSource, 0, {down.begin(), down.end()}});
    int last = 0;
    for (int i = 0; i < iterations; ++i) {
        const auto taps = coneTaps(i);
        plan.push_back({last, 1 - last, {taps.begin(), taps.end()}});
        last = 1 - last;
    }
    plan.push_back({last, kDest, {}});
    return plan;
}

void MyBlurEffect::through(eng::RenderTarget* source, eng::RenderTarget* dest,
                           const std::vector<eng::vec2>& taps) {
    if (taps.empty()) {
        eng::RenderTarget::filter(source, dest, nullptr);
        return;
    }
    eng::Shading* m = material();
    // The taps live on the shared shading, so they have to be set right before the filter that
    // uses them.
    m->taps = taps;
    eng::RenderTarget::filter(source, dest, m);
}

void MyBlurEffect::DownSample4x(eng::RenderTarget* source, eng::RenderTarget* dest) const {
    const auto taps = downSampleTaps();
    through(source, dest, {taps.begin(), taps.end()});
}

void MyBlurEffect::FourTapCone(eng::RenderTarget* source, eng::RenderTarget* dest, int iteration) const {
    const auto taps = coneTaps(iteration);
    through(source, dest, {taps.begin(), taps.end()});
}

void MyBlurEffect::onViewImage(eng::RenderTarget* src, eng::RenderTarget* dst) {
    if (!src || !dst) return;
    // Whole-number division: 1280 by 720 becomes 320 by 180, while a side under 4 pixels becomes
    // 0.
    const eng::ivec2 size = tempSize({src->width(), src->height()});
    std::array<eng::RenderTarget*, 2> temp = {eng::RenderTarget::borrow(size.x, size.y),
                                              eng::RenderTarget::borrow(size.x, size.y)};
    // A source too small to quarter (or no targets to borrow) shows unblurred rather than not at all.
    if (!temp[0] || !temp[1]) {
        eng::RenderTarget::filter(src, dst, nullptr);
    } else {
        // kSource and kDest are negative, so they cannot clash with the indexes 0 and 1 of temp.
        auto target = [&](int i) {
            return i == kSource ? src : i == kDest ? dst : temp[static_cast<size_t>(i)];
        };
        for (const Pass& p : passPlan()) through(target(p.from), target(p.to), p.taps);
    }
    // Both slots are returned on either path, so a borrow that succeeded for just one target is
    // not kept.
    for (eng::RenderTarget* t : temp) eng::RenderTarget::giveBack(t);
}

void MyBlurEffect::onStart() {
    auto* r = engine().get<eng::Renderer>();
    if (!r || !r->imageEffectsSupported() || !r->shaderSupported()) setEnabled(false);
}

void MyBlurEffect::onDisabled() {
    // This drops the shading for other instances as well; their next blurred pass makes a new one
    // through material().
    shared().reset();
}

void MyBlurEffect::onDestroyed() {
    shared().reset();
}

ENG_REGISTER(MyBlurEffect)

}  // namespace city
