#include "game/foundation/MyBlurEffect.h"

#include "engine/core/Fields.h"

namespace city {

void MyBlurEffect::reflect(eng::Reflect<MyBlurEffect>& r) {
    r.field("iterations", &MyBlurEffect::iterations).field("blurSpread", &MyBlurEffect::blurSpread);
}

std::array<eng::vec2, 4> MyBlurEffect::coneTaps(int iteration) const {
    const float off = blurSpread * static_cast<float>(iteration) + 0.5f;
    return {eng::vec2(-off, -off), eng::vec2(-off, off), eng::vec2(off, off), eng::vec2(off, -off)};
}

std::array<eng::vec2, 4> MyBlurEffect::downSampleTaps() {
    return {eng::vec2(-1, -1), eng::vec2(-1, 1), eng::vec2(1, 1), eng::vec2(1, -1)};
}

void MyBlurEffect::onStart() {
    // placeholder: disable the component when the renderer offers no image effects or no blur shading
}

void MyBlurEffect::onDisabled() {
    // placeholder: destroy the shared blur shading once the renderer can make one
}

void MyBlurEffect::renderImage() {
    // placeholder: the camera image pass: down-sample into a quarter-size temporary, run the cone passes
    // alternating between two temporaries, copy the last one to the destination, release both
}

ENG_REGISTER(MyBlurEffect)

}  // namespace city
