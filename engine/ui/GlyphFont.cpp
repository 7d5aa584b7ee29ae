#include "engine/ui/GlyphFont.h"

#include <filesystem>
#include <fstream>
#include <mutex>

#include "engine/core/Log.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wpedantic"
#pragma GCC diagnostic ignored "-Wconversion"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-function"
#define STB_TRUETYPE_IMPLEMENTATION
#define STB_RECT_PACK_IMPLEMENTATION
#include <stb/stb_rect_pack.h>
#include <stb/stb_truetype.h>
#pragma GCC diagnostic pop

#ifndef CITY_UI_FONT_DIR
#define CITY_UI_FONT_DIR ""
#endif

namespace eng {

uint32_t decodeUtf8(std::string_view s, size_t& i) {
    const auto b = static_cast<unsigned char>(s[i]);
    if (b < 0x80) {
        ++i;
        return b;
    }
    int n = b >= 0xF0 && b < 0xF8 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : -1;
    if (n < 0 || i + static_cast<size_t>(n) >= s.size()) {
        ++i;
        return '?';
    }
    uint32_t cp = b & (0x3F >> n);
    for (int k = 1; k <= n; ++k) {
        const auto c = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
        if ((c & 0xC0) != 0x80) {
            ++i;
            return '?';
        }
        cp = (cp << 6) | (c & 0x3F);
    }
    i += static_cast<size_t>(n) + 1;
    return cp;
}

std::string GlyphFont::locate(std::string_view fileName) {
    namespace fs = std::filesystem;
    std::vector<fs::path> dirs;
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        dirs.push_back(exe.parent_path() / "fonts");
        dirs.push_back(exe.parent_path().parent_path() / "fonts");
    }
    if (*CITY_UI_FONT_DIR) dirs.emplace_back(CITY_UI_FONT_DIR);
    dirs.emplace_back("/usr/share/fonts/truetype/dejavu");
    for (const fs::path& d : dirs) {
        const fs::path p = d / fileName;
        if (fs::exists(p, ec)) return p.string();
    }
    return {};
}

std::shared_ptr<GlyphFont> GlyphFont::bake(const std::string& ttfPath, int px) {
    std::ifstream f(ttfPath, std::ios::binary);
    if (!f) {
        Log::error("font \"" + ttfPath + "\" cannot be read");
        return nullptr;
    }
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    return bakeBytes(bytes, px, ttfPath);
}

std::shared_ptr<GlyphFont> GlyphFont::bakeBytes(const std::vector<uint8_t>& ttf, int px,
                                                const std::string& name) {
    stbtt_fontinfo info;
    if (ttf.empty() || px <= 0 ||
        !stbtt_InitFont(&info, ttf.data(), stbtt_GetFontOffsetForIndex(ttf.data(), 0))) {
        Log::error("font \"" + name + "\" is not a readable TrueType font");
        return nullptr;
    }
    auto font = std::make_shared<GlyphFont>();
    font->px_ = px;
    int asc = 0, desc = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &asc, &desc, &gap);
    const float scale = stbtt_ScaleForPixelHeight(&info, static_cast<float>(px));
    font->ascent_ = static_cast<float>(asc) * scale;
    font->descent_ = static_cast<float>(desc) * scale;
    font->lineGap_ = static_cast<float>(gap) * scale;

    std::vector<stbtt_packedchar> chars(kCount);
    std::vector<uint8_t> alpha;
    int size = 256;
    bool packed = false;
    for (; size <= 2048 && !packed; size *= 2) {
        alpha.assign(static_cast<size_t>(size) * size, 0);
        stbtt_pack_context pc;
        if (!stbtt_PackBegin(&pc, alpha.data(), size, size, 0, 1, nullptr)) break;
        stbtt_PackSetOversampling(&pc, 2, 2);
        packed = stbtt_PackFontRange(&pc, ttf.data(), 0, static_cast<float>(px), static_cast<int>(kFirst),
                                     static_cast<int>(kCount), chars.data()) != 0;
        stbtt_PackEnd(&pc);
        if (packed) break;
    }
    if (!packed) {
        Log::error("font \"" + name + "\": glyphs do not fit a 2048 texture at " + std::to_string(px) +
                   " px");
        return nullptr;
    }
    UiTexture& t = font->tex_;
    t.name = name;
    t.w = t.h = size;
    t.rgba.resize(alpha.size() * 4);
    for (size_t i = 0; i < alpha.size(); ++i) {
        t.rgba[i * 4 + 0] = t.rgba[i * 4 + 1] = t.rgba[i * 4 + 2] = 255;
        t.rgba[i * 4 + 3] = alpha[i];
    }
    const float inv = 1.f / static_cast<float>(size);
    font->glyphs_.resize(kCount);
    for (uint32_t i = 0; i < kCount; ++i) {
        const stbtt_packedchar& c = chars[i];
        Glyph& g = font->glyphs_[i];
        g.advance = c.xadvance;
        g.box = UiRect{{c.xoff, -c.yoff2}, {c.xoff2, -c.yoff}};
        g.uv = UiRect{{c.x0 * inv, c.y1 * inv}, {c.x1 * inv, c.y0 * inv}};
    }
    return font;
}

std::shared_ptr<const GlyphFont> GlyphFont::stock() {
    static std::once_flag once;
    static std::shared_ptr<const GlyphFont> font;
    std::call_once(once, [] {
        const std::string path = locate(kStockFile);
        if (path.empty()) {
            Log::error(std::string("font \"") + kStockFile +
                       "\" not found beside the program or in the system");
            return;
        }
        font = bake(path, kStockPixels);
    });
    return font;
}

const Glyph& GlyphFont::glyph(uint32_t cp) const {
    if (cp >= kFirst && cp < kFirst + kCount) return glyphs_[cp - kFirst];
    return glyphs_['?' - kFirst];
}

}  // namespace eng
