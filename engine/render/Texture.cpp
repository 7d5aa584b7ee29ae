/*
 * Creates textures, checks their pixels and tracks which ones exist. The factories end in make,
 * which takes the next id, stores the pixels through setPixels and lists the object in one shared
 * map; the destructor takes it out again. The map holds raw pointers, so being listed does not
 * keep a texture alive. An accepted setPixels raises the version, which tells the holder of a copy
 * that it is stale.
 */
#include "engine/render/Texture.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/core/Log.h"

namespace eng {
namespace {
std::map<uint64_t, Texture*>& live() {
    static std::map<uint64_t, Texture*> m;
    return m;
}
uint64_t nextId = 1;
}  // namespace

std::shared_ptr<Texture> Texture::make(std::string name, int w, int h, std::vector<uint8_t> rgba) {
    std::shared_ptr<Texture> t(new Texture());
    t->name_ = std::move(name);
    t->id_ = nextId++;
    if (!t->setPixels(w, h, std::move(rgba))) {
        Log::error("texture \"" + t->name_ + "\": bad size " + std::to_string(w) + "x" + std::to_string(h) +
                   " for its pixels; using white");
        t->setPixels(1, 1, {255, 255, 255, 255});
    }
    live()[t->id_] = t.get();
    return t;
}

std::shared_ptr<Texture> Texture::radial(int size) {
    // At least 2, as size 1 would make c zero and the distance below a division by zero; at 64, c
    // is 31.5.
    size = std::clamp(size, 2, 1024);
    std::vector<uint8_t> px(static_cast<size_t>(size) * static_cast<size_t>(size) * 4, 255);
    const float c = (static_cast<float>(size) - 1.f) * 0.5f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float d = std::sqrt((static_cast<float>(x) - c) * (static_cast<float>(x) - c) +
                                (static_cast<float>(y) - c) * (static_cast<float>(y) - c)) / c;
            float a = std::clamp(1.f - d, 0.f, 1.f);
            a = a * a * (3.f - 2.f * a);  // smooth rim
            px[(static_cast<size_t>(y) * static_cast<size_t>(size) + static_cast<size_t>(x)) * 4 + 3] =
                static_cast<uint8_t>(std::lround(a * 255.f));
        }
    return make("radial", size, size, std::move(px));
}

std::shared_ptr<Texture> Texture::solid(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    return make("solid", 1, 1, {r, g, b, a});
}

Texture::~Texture() { live().erase(id_); }

int Texture::mipCount() const {
    int n = 1;
    for (int s = std::max(w_, h_); s > 1; s /= 2) ++n;
    return n;
}

// The range test comes first, so the byte count is at most 16384 * 16384 * 4 = 1 GiB. A refused
// call leaves the old pixels, size and version as they were.
bool Texture::setPixels(int w, int h, std::vector<uint8_t> rgba) {
    if (w <= 0 || h <= 0 || w > 16384 || h > 16384 ||
        rgba.size() != static_cast<size_t>(w) * static_cast<size_t>(h) * 4)
        return false;
    w_ = w;
    h_ = h;
    px_ = std::move(rgba);
    ++version_;
    return true;
}

// Halves each side per level, stopping at 1: 4 x 2 gives 32 + 8 + 4 = 44 bytes.
int64_t Texture::memoryBytes() const {
    int64_t total = 0;
    int64_t w = w_, h = h_;
    for (int i = 0; i < mipCount(); ++i) {
        total += w * h * 4;
        w = std::max<int64_t>(1, w / 2);
        h = std::max<int64_t>(1, h / 2);
    }
    return total;
}

bool Texture::alive(uint64_t id) { return live().count(id) != 0; }

std::vector<TextureInfo> Texture::registry() {
    std::vector<TextureInfo> out;
    for (auto& [id, t] : live()) out.push_back({t->name_, t->w_, t->h_, "RGBA8", t->mipCount(), "2D"});
    return out;
}

}  // namespace eng
