/*
 * Turns a widget's rectangle and one atlas sprite into textured quads for a UiFill. Drawing first
 * goes through sprite(), which runs the lazy lookup in resolve(); without a sprite nothing is
 * drawn, otherwise kind_ picks one stretched quad, up to nine border pieces or a partial fill. The
 * atlas and sprite pointers are cached beside the names they were found for, so a changed name
 * leads to a new lookup on the next use. Positions and UVs both grow upwards from the bottom left,
 * which lets the geometry code map one onto the other without a flip.
 */
#include "engine/ui/SpriteWidget.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/math/Math.h"
#include "engine/ui/SpriteAtlas.h"
#include "engine/ui/Ui.h"
#include "engine/ui/UiEnums.h"
#include "engine/ui/UiFill.h"

namespace eng {

ENG_REGISTER(SpriteWidget)

void SpriteWidget::reflect(Reflect<SpriteWidget>& r) {
    // Reflected writes go straight to the members and bypass the setters. That is why resolve()
    // compares names instead of trusting resolved_ alone, and why fill() clamps again on reading.
    r.method("snapToNative", &SpriteWidget::snapToNative)
        .field("atlas", &SpriteWidget::atlasName_)
        .field("sprite", &SpriteWidget::spriteName_)
        .field("kind", &SpriteWidget::kind_)
        .field("fillDirection", &SpriteWidget::fillDir_)
        .field("fill", &SpriteWidget::fill_, true)
        .field("invert", &SpriteWidget::invert_);
}

void SpriteWidget::setAtlas(std::string name) {
    if (name == atlasName_) return;
    atlasName_ = std::move(name);
    resolved_ = false;
    markShape();
}

void SpriteWidget::setSprite(std::string name) {
    if (name == spriteName_) return;
    spriteName_ = std::move(name);
    resolved_ = false;
    markShape();
}

void SpriteWidget::setFill(float f) {
    // NaN becomes 0 before the clamp, because comparisons with NaN are false and could let it
    // through.
    fill_ = clamp01(std::isnan(f) ? 0.f : f);
}

float SpriteWidget::fill() const {
    return clamp01(std::isnan(fill_) ? 0.f : fill_);
}

void SpriteWidget::resolve() {
    if (resolved_ && resolvedAtlas_ == atlasName_ && resolvedSprite_ == spriteName_) return;
    // Set before the lookup, so a failure is cached like a success and the same pair of names is
    // not searched again on each draw.
    resolved_ = true;
    resolvedAtlas_ = atlasName_;
    resolvedSprite_ = spriteName_;
    atlas_ = nullptr;
    info_ = nullptr;
    // An empty sprite name means there is nothing to draw; it is not logged as an error.
    if (spriteName_.empty()) return;
    Ui* ui = node() ? engine().get<Ui>() : nullptr;
    atlas_ = ui ? ui->atlas(atlasName_) : nullptr;
    if (!atlas_) {
        Log::once("ui-atlas:" + atlasName_, "unknown sprite atlas \"" + atlasName_ + "\"");
        return;
    }
    info_ = atlas_->find(spriteName_);
    if (!info_)
        Log::once("ui-sprite:" + atlasName_ + "/" + spriteName_,
                  "unknown sprite \"" + spriteName_ + "\" in atlas \"" + atlasName_ + "\"");
}

const SpriteInfo* SpriteWidget::sprite() {
    resolve();
    return info_;
}

ivec2 SpriteWidget::nativeSize() {
    const SpriteInfo* s = sprite();
    return s ? ivec2(s->w, s->h) : ivec2(0);
}

void SpriteWidget::snapToNative() {
    const ivec2 n = nativeSize();
    // An unknown sprite reports (0, 0), which must not collapse the widget.
    if (n.x > 0) setSize(n.x, n.y);
}

namespace {

vec2 uvAt(const UiRect& r, const UiRect& uv, vec2 p) {
    const vec2 t = (p - r.min) / r.size();
    return uv.min + t * (uv.max - uv.min);
}

}  // namespace

void SpriteWidget::fill(UiFill& f) {
    const SpriteInfo* s = sprite();
    if (!s) return;
    const UiTexture* tex = &atlas_->texture();
    switch (kind_) {
        case SpriteKind::Simple:
            f.rect(tex, localRect(), s->uv, colour_);
            break;
        case SpriteKind::Sliced:
            fillSliced(f, *s, tex);
            break;
        case SpriteKind::Filled:
            fillFilled(f, *s, tex);
            break;
    }
}

void SpriteWidget::fillSliced(UiFill& f, const SpriteInfo& s, const UiTexture* tex) {
    const UiRect r = localRect();
    float bl = static_cast<float>(s.borderLeft), br = static_cast<float>(s.borderRight);
    float bb = static_cast<float>(s.borderBottom), bt = static_cast<float>(s.borderTop);
    // A widget smaller than its borders shrinks them in proportion instead of folding over.
    if (bl + br > r.size().x && bl + br > 0.f) {
        // Borders of 20 and 20 in a width of 30 give k = 0.75, so 15 each; the middle column is
        // then empty and the loop skips it.
        const float k = r.size().x / (bl + br);
        bl *= k;
        br *= k;
    }
    if (bb + bt > r.size().y && bb + bt > 0.f) {
        const float k = r.size().y / (bb + bt);
        bb *= k;
        bt *= k;
    }
    const float xs[4] = {r.min.x, r.min.x + bl, r.max.x - br, r.max.x};
    const float ys[4] = {r.min.y, r.min.y + bb, r.max.y - bt, r.max.y};
    const vec2 du = (s.uv.max - s.uv.min) / vec2(static_cast<float>(s.w), static_cast<float>(s.h));
    // UV cuts use the full borders even when the drawn ones were shrunk, so a small widget still
    // shows its whole corners, scaled down.
    const float us[4] = {s.uv.min.x, s.uv.min.x + s.borderLeft * du.x, s.uv.max.x - s.borderRight * du.x,
                         s.uv.max.x};
    const float vs[4] = {s.uv.min.y, s.uv.min.y + s.borderBottom * du.y, s.uv.max.y - s.borderTop * du.y,
                         s.uv.max.y};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            if (xs[i + 1] <= xs[i] || ys[j + 1] <= ys[j]) continue;
            f.rect(tex, UiRect{{xs[i], ys[j]}, {xs[i + 1], ys[j + 1]}},
                   UiRect{{us[i], vs[j]}, {us[i + 1], vs[j + 1]}}, colour_);
        }
}

void SpriteWidget::fillFilled(UiFill& f, const SpriteInfo& s, const UiTexture* tex) {
    const float fill_ = fill();  // a file or an animation may have written it out of range
    if (fill_ <= 0.f) return;
    const UiRect r = localRect();
    if (fillDir_ == FillDirection::Horizontal || fillDir_ == FillDirection::Vertical) {
        UiRect part = r;
        const int axis = fillDir_ == FillDirection::Horizontal ? 0 : 1;
        // The UVs are cut along with the rectangle, so the picture is revealed, not squeezed:
        // width 200 at fill 0.25 draws 50 units showing a quarter of the sprite.
        const float len = r.size()[axis] * fill_;
        if (invert_)
            part.min[axis] = r.max[axis] - len;
        else
            part.max[axis] = r.min[axis] + len;
        f.rect(tex, part, UiRect{uvAt(r, s.uv, part.min), uvAt(r, s.uv, part.max)}, colour_);
        return;
    }
    // Radial: four quadrants clockwise from the top; each a quad (a triangle repeats its last corner).
    const vec2 c = r.centre();
    const vec2 half = r.size() * 0.5f;
    // Finds where a ray from the centre, deg clockwise from straight up, meets the rectangle's
    // outline. A ray nearly parallel to an axis never reaches the sides across it, so that
    // distance is infinite and the other one wins.
    auto edge = [&](float deg) {
        const vec2 d(std::sin(deg * kDeg2Rad), std::cos(deg * kDeg2Rad));
        const float tx = std::fabs(d.x) > 1e-6f ? half.x / std::fabs(d.x) : INFINITY;
        const float ty = std::fabs(d.y) > 1e-6f ? half.y / std::fabs(d.y) : INFINITY;
        return c + d * std::min(tx, ty);
    };
    // Angle from each quadrant's start to the rectangle's corner. It alternates because quadrants
    // start in turn on the vertical and horizontal axis: half sizes 100 by 50 give about 63.4,
    // 26.6, 63.4 and 26.6 degrees.
    const float cornerOff[4] = {std::atan2(half.x, half.y) * kRad2Deg, std::atan2(half.y, half.x) * kRad2Deg,
                                std::atan2(half.x, half.y) * kRad2Deg, std::atan2(half.y, half.x) * kRad2Deg};
    const float total = 360.f * fill_;
    for (int q = 0; q < 4; ++q) {
        const float start = 90.f * static_cast<float>(q);
        // Fill 0.4 is 144 degrees: the first quadrant gets 90, the second 54, the third 0, which
        // ends the loop.
        const float a = std::clamp(total - start, 0.f, 90.f);
        if (a <= 0.f) break;
        vec2 p[4];
        const vec2 corner = edge(start + cornerOff[q]);
        p[0] = c;
        p[1] = edge(start);
        if (a >= cornerOff[q]) {
            p[2] = corner;
            p[3] = edge(start + a);
        } else {
            p[2] = edge(start + a);
            p[3] = p[2];
        }
        // Counter-clockwise is the clockwise fill seen in a mirror. UI quads are drawn without culling.
        if (invert_)
            for (vec2& v : p) v.x = 2.f * c.x - v.x;
        vec2 uv[4];
        // UVs are taken after mirroring, so an inverted fill changes the covered area without
        // flipping the picture.
        for (int i = 0; i < 4; ++i) uv[i] = uvAt(r, s.uv, p[i]);
        f.quad(tex, p, uv, colour_);
    }
}

}  // namespace eng
