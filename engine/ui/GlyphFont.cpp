/*
 * Finds and loads TrueType fonts, answers glyph and advance queries, and keeps one glyph sheet per
 * pixel size. locate yields a path, load reads it and fromBytes parses it and fills the tables for
 * code points below 256. Sheets are made on demand by sheet and dropped by trim once unused; a
 * mutex guards the sheet map. The stb_truetype functions are compiled here, and AtlasPainter.cpp
 * uses them too.
 */
#include "engine/ui/GlyphFont.h"

#include <algorithm>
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
#include <stb/stb_truetype.h>
#pragma GCC diagnostic pop

#ifndef CITY_UI_FONT_DIR
#define CITY_UI_FONT_DIR ""
#endif

namespace eng {

// Decodes the code point at i and moves i past it; i must be below s.size(). It advances by at
// least one byte even on bad input, so loops over a string end. C3 A9 gives (3 << 6) | 0x29 = 233.
uint32_t decodeUtf8(std::string_view s, size_t& i) {
    const auto b = static_cast<unsigned char>(s[i]);
    if (b < 0x80) {
        ++i;
        return b;
    }
    int n = b >= 0xF0 && b < 0xF8 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : -1;
    // A stray continuation byte, or a sequence cut off by the end of the string, becomes '?'.
    if (n < 0 || i + static_cast<size_t>(n) >= s.size()) {
        ++i;
        return '?';
    }
    uint32_t cp = b & (0x3F >> n);
    for (int k = 1; k <= n; ++k) {
        const auto c = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
        if ((c & 0xC0) != 0x80) {
            // Only the lead byte is skipped, so the byte that broke the sequence is decoded
            // afresh.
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
    // Directories are tried in this order and the first hit wins, so a font shipped with the
    // program beats the system's.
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

struct GlyphFont::Face {
    std::vector<uint8_t> bytes;
    stbtt_fontinfo info{};
};

GlyphFont::GlyphFont() : face_(std::make_unique<Face>()) {}
// Defined here because deleting face_ needs the complete Face.
GlyphFont::~GlyphFont() = default;

std::shared_ptr<GlyphFont> GlyphFont::load(const std::string& ttfPath) {
    // One read of the whole file: the font is read at every start.
    std::ifstream f(ttfPath, std::ios::binary | std::ios::ate);
    // The file is opened at its end, so tellg gives the size; a missing or empty file fails below.
    const std::streamoff size = f ? static_cast<std::streamoff>(f.tellg()) : -1;
    std::vector<uint8_t> bytes(size > 0 ? static_cast<size_t>(size) : 0);
    if (size <= 0 || !f.seekg(0) || !f.read(reinterpret_cast<char*>(bytes.data()), size)) {
        Log::error("font \"" + ttfPath + "\" cannot be read");
        return nullptr;
    }
    return fromBytes(std::move(bytes), ttfPath);
}

std::shared_ptr<GlyphFont> GlyphFont::fromBytes(std::vector<uint8_t> ttf, const std::string& name) {
    auto font = std::make_shared<GlyphFont>();
    Face& face = *font->face_;
    // The bytes move to their final place before parsing, because info points into them.
    face.bytes = std::move(ttf);
    const int offset = face.bytes.empty() ? -1 : stbtt_GetFontOffsetForIndex(face.bytes.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&face.info, face.bytes.data(), offset)) {
        Log::error("font \"" + name + "\" is not a readable TrueType font");
        return nullptr;
    }
    int asc = 0, desc = 0, gap = 0;
    stbtt_GetFontVMetrics(&face.info, &asc, &desc, &gap);
    // Scale for a height of one pixel, so metrics for any size are a multiplication by px. With
    // 0.0005, an advance of 1000 units at 20 px is 10 pixels.
    const float perPx = stbtt_ScaleForPixelHeight(&face.info, 1.f);
    font->unitsPerPx_ = perPx;
    font->ascent_ = static_cast<float>(asc) * perPx;
    font->descent_ = static_cast<float>(desc) * perPx;
    font->lineGap_ = static_cast<float>(gap) * perPx;
    const int question = stbtt_FindGlyphIndex(&face.info, '?');
    font->latin_.resize(256);
    font->latinAdvance_.resize(256);
    for (int cp = 0; cp < 256; ++cp) {
        int g = cp < 32 ? 0 : stbtt_FindGlyphIndex(&face.info, cp);
        // Glyph 0 means not found; control characters are sent the same way to the question mark.
        if (g == 0) g = question;
        int adv = 0, lsb = 0;
        stbtt_GetGlyphHMetrics(&face.info, g, &adv, &lsb);
        font->latin_[static_cast<size_t>(cp)] = g;
        font->latinAdvance_[static_cast<size_t>(cp)] = static_cast<float>(adv);
    }
    return font;
}

int GlyphFont::glyphIndex(uint32_t cp) const {
    if (cp < latin_.size()) return latin_[cp];
    // Values past the Unicode range are stopped before the cast to int.
    const int g = cp <= 0x10FFFF ? stbtt_FindGlyphIndex(&face_->info, static_cast<int>(cp)) : 0;
    return g ? g : latin_['?'];
}

float GlyphFont::advance(uint32_t cp, float px) const {
    if (cp < latinAdvance_.size()) return latinAdvance_[cp] * unitsPerPx_ * px;
    int adv = 0, lsb = 0;
    stbtt_GetGlyphHMetrics(&face_->info, glyphIndex(cp), &adv, &lsb);
    return static_cast<float>(adv) * unitsPerPx_ * px;
}

// The reference outlives the lock: each sheet has its own allocation, so adding others doesn't
// move it, but a trim that drops it ends it.
GlyphSheet& GlyphFont::sheet(int px) const {
    px = std::clamp(px, 1, kMaxPixels);
    std::lock_guard lock(mutex_);
    auto& s = sheets_[px];
    if (!s) s = std::make_unique<GlyphSheet>(face_->info, px);
    s->lastUse = round_;
    return *s;
}

bool GlyphFont::owns(const UiTexture* t) const {
    std::lock_guard lock(mutex_);
    for (const auto& [px, s] : sheets_)
        if (s->owns(t)) return true;
    return false;
}

// Each call starts a new round. With rounds 1, a sheet last used in round 5 survives the trim that
// starts round 6 and goes at round 7, unless used in between.
void GlyphFont::trim(uint64_t rounds) const {
    std::lock_guard lock(mutex_);
    ++round_;
    std::erase_if(sheets_, [&](const auto& kv) { return kv.second->lastUse + rounds < round_; });
}

size_t GlyphFont::sheetCount() const {
    std::lock_guard lock(mutex_);
    return sheets_.size();
}

// Loaded once and shared; after a failure every later call returns null without another try.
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
        font = load(path);
    });
    return font;
}

}  // namespace eng
