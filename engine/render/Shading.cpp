/*
 * Builds and copies materials and settles how each is drawn under one global detail limit. The
 * limit picks the level, the level decides whether Lit or Fade drops to Unlit, and that drawn kind
 * picks the default queue.
 */
#include "engine/render/Shading.h"

#include "engine/render/Texture.h"

namespace eng {
namespace {
int gMaxLevel = 301;
}

std::shared_ptr<Shading> Shading::make(ShadingKind kind, Colour colour) {
    std::shared_ptr<Shading> s(new Shading());
    s->kind_ = kind;
    s->colour_ = colour;
    return s;
}

std::shared_ptr<Shading> Shading::clone() const {
    std::shared_ptr<Shading> s(new Shading());
    s->name = name;
    s->kind_ = kind_;
    s->colour_ = colour_;
    // The texture itself is shared; only the pointer is copied.
    s->texture_ = texture_;
    s->texOffset_ = texOffset_;
    s->texScale_ = texScale_;
    s->queue_ = queue_;
    s->taps = taps;
    return s;
}

int Shading::queue() const {
    // A queue of zero or more wins; a negative one means by kind. With the limit at 100, Fade
    // draws as Unlit and so moves to the opaque queue.
    if (queue_ >= 0) return queue_;
    ShadingKind k = drawnKind();
    return k == ShadingKind::Unlit || k == ShadingKind::Lit ? kOpaqueQueue : kTransparentQueue;
}

void Shading::setMaxLevel(int level) { gMaxLevel = level; }
int Shading::maxLevel() { return gMaxLevel; }

int Shading::level() const {
    switch (kind_) {
    case ShadingKind::Lit:
        if (gMaxLevel >= 300) return 300;
        if (gMaxLevel >= 200) return 200;
        return 100;
    case ShadingKind::Fade:
        return gMaxLevel >= 200 ? 200 : 100;
    default:
        return 100;
    }
}

ShadingKind Shading::drawnKind() const {
    if ((kind_ == ShadingKind::Lit || kind_ == ShadingKind::Fade) && level() == 100) return ShadingKind::Unlit;
    return kind_;
}

std::vector<vec2> blurTaps(int pass, float spread) {
    vec2 axis = pass == 0 ? vec2(1.f, 0.f) : vec2(0.f, 1.f);
    // Pass 0 with spread 2 gives x offsets -3, -1, 1 and 3.
    return {axis * -1.5f * spread, axis * -0.5f * spread, axis * 0.5f * spread, axis * 1.5f * spread};
}

}  // namespace eng
