#include "engine/ui/SpriteAtlas.h"

#include <algorithm>
#include <cstring>
#include <numeric>

#include "engine/core/Log.h"

namespace eng {

namespace {

constexpr int kPad = 2;  // gap between sprites; the edge pixels are repeated into it against bleeding

struct Place {
    int x = 0;
    int y = 0;
};

bool pack(const std::vector<SpriteSource>& e, const std::vector<size_t>& order, int size, int rows,
          std::vector<Place>& out) {
    int x = 0, y = 0, shelf = 0;
    for (size_t i : order) {
        const int w = e[i].w + 2 * kPad, h = e[i].h + 2 * kPad;
        if (w > size) return false;
        if (x + w > size) {
            x = 0;
            y += shelf;
            shelf = 0;
        }
        if (y + h > rows) return false;
        out[i] = Place{x + kPad, y + kPad};
        x += w;
        shelf = std::max(shelf, h);
    }
    return true;
}

}  // namespace

std::shared_ptr<SpriteAtlas> SpriteAtlas::build(std::string name, std::vector<SpriteSource> entries) {
    for (const SpriteSource& s : entries) {
        if (s.w <= 0 || s.h <= 0 ||
            s.rgba.size() != static_cast<size_t>(s.w) * static_cast<size_t>(s.h) * 4) {
            Log::error("atlas \"" + name + "\": sprite \"" + s.name + "\" has a malformed pixel buffer");
            return nullptr;
        }
    }
    std::vector<size_t> order(entries.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return entries[a].h > entries[b].h; });
    std::vector<Place> place(entries.size());
    // The smallest of 64 x 32, 64 x 64, 128 x 64, ... that holds everything: half-height textures save
    // memory.
    int size = 64, rows = 32;
    while (size <= kMaxSize && !pack(entries, order, size, rows, place)) {
        if (rows < size)
            rows = size;
        else {
            size *= 2;
            rows = size / 2;
        }
    }
    if (size > kMaxSize) {
        Log::error("atlas \"" + name + "\": sprites do not fit in " + std::to_string(kMaxSize) + " square");
        return nullptr;
    }

    auto atlas = std::make_shared<SpriteAtlas>();
    atlas->name_ = name;
    UiTexture& t = atlas->tex_;
    t.name = name;
    t.w = size;
    t.h = rows;
    t.rgba.assign(static_cast<size_t>(size) * rows * 4, 0);
    for (size_t i = 0; i < entries.size(); ++i) {
        const SpriteSource& s = entries[i];
        const Place p = place[i];
        // Copy with the border pixels repeated once around the sprite.
        for (int yy = -1; yy <= s.h; ++yy) {
            const int sy = std::clamp(yy, 0, s.h - 1);
            for (int xx = -1; xx <= s.w; ++xx) {
                const int sx = std::clamp(xx, 0, s.w - 1);
                const uint8_t* src = &s.rgba[(static_cast<size_t>(sy) * s.w + sx) * 4];
                uint8_t* dst = &t.rgba[(static_cast<size_t>(p.y + yy) * size + (p.x + xx)) * 4];
                std::memcpy(dst, src, 4);
            }
        }
        SpriteInfo info;
        info.name = s.name;
        info.w = s.w;
        info.h = s.h;
        info.borderLeft = s.borderLeft;
        info.borderBottom = s.borderBottom;
        info.borderRight = s.borderRight;
        info.borderTop = s.borderTop;
        const float iw = 1.f / static_cast<float>(size), ih = 1.f / static_cast<float>(rows);
        // Row 0 is v = 0 and the top of the sprite, so the bottom edge has the larger v.
        info.uv.min = vec2(static_cast<float>(p.x) * iw, static_cast<float>(p.y + s.h) * ih);
        info.uv.max = vec2(static_cast<float>(p.x + s.w) * iw, static_cast<float>(p.y) * ih);
        if (!atlas->sprites_.emplace(s.name, std::move(info)).second)
            Log::warn("atlas \"" + name + "\": sprite \"" + s.name + "\" given twice, the first is kept");
    }
    return atlas;
}

const SpriteInfo* SpriteAtlas::find(std::string_view sprite) const {
    auto it = sprites_.find(sprite);
    return it == sprites_.end() ? nullptr : &it->second;
}

std::vector<std::string> SpriteAtlas::names() const {
    std::vector<std::string> out;
    out.reserve(sprites_.size());
    for (auto& [n, s] : sprites_) out.push_back(n);
    return out;
}

}  // namespace eng
