/*
 * Keeps a CPU copy of each texture in a map by id and gathers one frame's quad batches in
 * pending_. Direct submissions and painters append to the same list, so what was submitted before
 * collect() is drawn beneath the painters' batches. A frame ends with collect(), then
 * finishFrame(), which moves the list to last_ and starts an empty one.
 */
#include "engine/render/Canvas2D.h"

#include <algorithm>
#include <cstring>

#include "engine/core/Log.h"

namespace eng {

TextureId Canvas2D::uploadTexture(int w, int h, const uint8_t* rgba, bool smooth) {
    if (w <= 0 || h <= 0 || w > 16384 || h > 16384 || !rgba) {
        Log::error("uploadTexture: bad texture " + std::to_string(w) + "x" + std::to_string(h));
        return 0;
    }
    CanvasTexture t;
    t.w = w;
    t.h = h;
    t.smooth = smooth;
    t.version = 1;
    t.rgba.assign(rgba, rgba + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    TextureId id = nextTex_++;
    textures_.emplace(id, std::move(t));
    return id;
}

bool Canvas2D::updateTexture(TextureId id, int w, int h, const uint8_t* rgba) {
    auto it = textures_.find(id);
    if (it == textures_.end() || w <= 0 || h <= 0 || w > 16384 || h > 16384 || !rgba) return false;
    CanvasTexture& t = it->second;
    t.w = w;
    t.h = h;
    t.rgba.assign(rgba, rgba + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    ++t.version;
    return true;
}

void Canvas2D::releaseTexture(TextureId id) { textures_.erase(id); }

ivec2 Canvas2D::textureSize(TextureId id) const {
    auto it = textures_.find(id);
    return it == textures_.end() ? ivec2(0) : ivec2(it->second.w, it->second.h);
}

const CanvasTexture* Canvas2D::texture(TextureId id) const {
    auto it = textures_.find(id);
    return it == textures_.end() ? nullptr : &it->second;
}

void Canvas2D::submit(ScreenBatch b) {
    if (b.verts.size() < 4) return;
    // Drops a trailing partial quad: 10 vertices become 10 / 4 * 4 = 8.
    b.verts.resize(b.verts.size() / 4 * 4);
    pending_.push_back(std::move(b));
}

int Canvas2D::addPainter(int order, std::function<void(Canvas2D&)> paint) {
    int id = nextPainter_++;
    Painter p{order, id, std::move(paint)};
    // Finds the first painter with a larger order, so equal orders keep their insertion order: a
    // second 5 added to 1, 5, 9 lands just before the 9.
    auto at = std::upper_bound(painters_.begin(), painters_.end(), order,
                               [](int o, const Painter& q) { return o < q.order; });
    painters_.insert(at, std::move(p));
    return id;
}

void Canvas2D::removePainter(int id) {
    std::erase_if(painters_, [id](const Painter& p) { return p.id == id; });
}

std::vector<ScreenBatch>& Canvas2D::collect() {
    // A painter may add or remove painters while painting; walk a copy.
    auto copy = painters_;
    // A painter removed during this walk still runs this frame; one added first runs in the next.
    for (auto& p : copy)
        if (p.paint) p.paint(*this);
    return pending_;
}

void Canvas2D::finishFrame() {
    // The swap leaves the previous frame's batches in pending_, hence the clear.
    last_.swap(pending_);
    pending_.clear();
}

}  // namespace eng
