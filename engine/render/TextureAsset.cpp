/*
 * Turns a short JSON description into a painted Texture and teaches the resource system to load
 * such files. parse checks each part as it reaches it and paints into one pixel buffer, so later
 * layers overwrite earlier ones without blending; the first bad part ends it with null and a
 * reason. The loader set up in registerKind reads the file, calls parse, logs a failure with the
 * file's name and wraps a good result as an asset. A static initialiser at the end does the
 * registration.
 */
#include "engine/render/TextureAsset.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/scene/JsonFile.h"
#include "engine/scene/Resources.h"

namespace eng {

namespace {
constexpr int kDefaultSize = 32;
constexpr int kMaxSize = 1024;

// Clamps each channel to 0..1 and rounds it to a byte, so 0.5 becomes 128. On false, out may be
// partly written, so callers must drop it.
bool readColour(const nlohmann::json& j, const char* what, uint8_t out[4], std::string& err) {
    if (!j.is_array() || j.size() != 4) {
        err = std::string("\"") + what + "\": expected [r, g, b, a]";
        return false;
    }
    for (size_t i = 0; i < 4; ++i) {
        if (!j[i].is_number()) {
            err = std::string("\"") + what + "\": expected four numbers";
            return false;
        }
        out[i] = static_cast<uint8_t>(std::lround(std::clamp(j[i].get<float>(), 0.f, 1.f) * 255.f));
    }
    return true;
}
}  // namespace

std::shared_ptr<Texture> TextureAsset::parse(const std::string& text, const std::string& resPath,
                                             std::string& err) {
    // With exceptions turned off, malformed text comes back as a discarded value, which the next
    // test catches.
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        err = "not a JSON object";
        return nullptr;
    }
    int w = kDefaultSize, h = kDefaultSize;
    if (auto s = j.find("size"); s != j.end()) {
        if (!s->is_array() || s->size() != 2 || !(*s)[0].is_number_integer() ||
            !(*s)[1].is_number_integer() || (*s)[0].get<int>() < 1 || (*s)[1].get<int>() < 1 ||
            (*s)[0].get<int>() > kMaxSize || (*s)[1].get<int>() > kMaxSize) {
            err = "\"size\": expected [w, h], each 1.." + std::to_string(kMaxSize);
            return nullptr;
        }
        w = (*s)[0].get<int>();
        h = (*s)[1].get<int>();
    }
    uint8_t base[4] = {255, 255, 255, 255};
    if (auto c = j.find("colour"); c != j.end() && !readColour(*c, "colour", base, err)) return nullptr;
    std::vector<uint8_t> px(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    auto put = [&](int x, int y, const uint8_t c[4]) {
        std::copy(c, c + 4, px.begin() + (static_cast<ptrdiff_t>(y) * w + x) * 4);
    };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) put(x, y, base);
    if (auto k = j.find("checks"); k != j.end()) {
        uint8_t c[4];
        // find runs only on an object; for other kinds cell is just a placeholder, as the test
        // below stops at is_object first.
        const auto cell = k->is_object() ? k->find("cell") : k->end();
        if (!k->is_object() || !k->contains("colour") || cell == k->end() || !cell->is_number_integer() ||
            cell->get<int>() < 1) {
            err = "\"checks\": expected {\"colour\": [r, g, b, a], \"cell\": n >= 1}";
            return nullptr;
        }
        if (!readColour((*k)["colour"], "checks.colour", c, err)) return nullptr;
        const int n = cell->get<int>();
        // Cells whose column and row numbers add up to an odd number are painted: with n = 4,
        // pixel (5, 2) is in cell (1, 0) and gets c, while the top left cell keeps the base.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if ((x / n + y / n) % 2 == 1) put(x, y, c);
    }
    if (auto b = j.find("bands"); b != j.end()) {
        if (!b->is_array()) {
            err = "\"bands\": expected a list";
            return nullptr;
        }
        for (const auto& band : *b) {
            uint8_t c[4];
            if (!band.is_object() || !band.contains("from") || !band.contains("to") ||
                !band["from"].is_number() || !band["to"].is_number() || !band.contains("colour")) {
                err = "\"bands\": each band is {\"from\": f, \"to\": f, \"colour\": [r, g, b, a]}";
                return nullptr;
            }
            if (!readColour(band["colour"], "bands.colour", c, err)) return nullptr;
            // Rows y0 up to but not including y1: at h = 32, 0.25 to 0.5 covers rows 8 to 15.
            // Bands sharing a fraction round it alike, so they meet without gap or overlap; a
            // reversed band paints nothing.
            const int y0 = std::clamp(static_cast<int>(std::lround(band["from"].get<float>() * h)), 0, h);
            const int y1 = std::clamp(static_cast<int>(std::lround(band["to"].get<float>() * h)), 0, h);
            for (int y = y0; y < y1; ++y)
                for (int x = 0; x < w; ++x) put(x, y, c);
        }
    }
    // Without a slash, rfind gives npos and adding 1 wraps to 0, so the whole path becomes the
    // name.
    return Texture::make(resPath.substr(resPath.rfind('/') + 1), w, h, std::move(px));
}

void TextureAsset::registerKind(Resources& r) {
    Resources::Kind k;
    k.name = "texture";
    k.folder = "";
    k.exts = {".tex.json"};
    k.jsonKey = "asset";
    k.type = typeid(Texture);
    k.load = [](const std::string& resPath, const std::string& file) -> std::unique_ptr<Asset> {
        std::string text, err;
        if (!readTextFile(file, text)) {
            Log::error("cannot read " + file);
            return nullptr;
        }
        auto t = parse(text, resPath, err);
        if (!t) {
            Log::error(file + ": " + err);
            return nullptr;
        }
        return std::make_unique<TextureAsset>(resPath, std::move(t));
    };
    k.target = [](Asset* a) -> Object* {
        auto* t = dynamic_cast<TextureAsset*>(a);
        return t ? t->texture().get() : nullptr;
    };
    r.addKind(std::move(k));
}

namespace {
// The comma expression exists for its call; the stored true only gives the initialiser a value.
const bool kRegistered = (TextureAsset::registerKind(res()), true);
}  // namespace

}  // namespace eng
