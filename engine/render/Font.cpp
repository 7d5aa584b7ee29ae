/*
 * Bakes a TrueType file into one atlas with a metric table for code points 32 to 255, then
 * measures text and lays it out as quads. load() fills the atlas and table; until it succeeds,
 * glyph() finds nothing and no quads are added. measure() and layout() decode the text the same
 * way and scale the baked advances by sizePx / bakePx_, so their widths correspond. standard()
 * keeps one baked font per pixel size for the life of the program.
 */
#include "engine/render/Font.h"

#include <stb/stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>

#include "engine/core/Log.h"

namespace eng {

Font* Font::standard(int px) {
    static std::map<int, std::unique_ptr<Font>> bakes;
    static bool missing = false;
    // Clamping before the lookup lets sizes 2 and 6 share one bake.
    px = std::clamp(px, 6, 128);
    auto it = bakes.find(px);
    if (it != bakes.end()) return it->second.get();
    // Tested after the cache, so sizes already baked stay available after a failure, while new
    // sizes return null without searching the disk again.
    if (missing) return nullptr;
    auto font = std::make_unique<Font>();
    const char* paths[] = {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                           "/usr/share/fonts/dejavu/DejaVuSans.ttf"};
    for (const char* p : paths)
        if (font->load(p, static_cast<float>(px))) return (bakes[px] = std::move(font)).get();
    Log::error("no font: install fonts-dejavu-core (looked for DejaVuSans.ttf)");
    missing = true;
    return nullptr;
}

bool Font::load(const std::string& path, float bakePx) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::vector<unsigned char> ttf((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    stbtt_fontinfo info;
    if (ttf.empty() || !stbtt_InitFont(&info, ttf.data(), stbtt_GetFontOffsetForIndex(ttf.data(), 0)))
        return false;
    // 224 glyphs fit a 512 square up to about 48 px.
    aw_ = ah_ = bakePx <= 48.f ? 512 : bakePx <= 96.f ? 1024 : 2048;
    bakePx_ = bakePx;
    std::vector<unsigned char> mono(static_cast<size_t>(aw_ * ah_));
    std::vector<stbtt_bakedchar> baked(224);
    if (stbtt_BakeFontBitmap(ttf.data(), 0, bakePx, mono.data(), aw_, ah_, 32, 224, baked.data()) == 0)
        return false;
    float scale = stbtt_ScaleForPixelHeight(&info, bakePx);
    int asc = 0, desc = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &asc, &desc, &gap);
    ascent_ = static_cast<float>(asc) * scale;
    // The descent is negative below the baseline, so subtracting it adds its depth: 900, -200 and
    // a gap of 0 give 1100 font units before scaling.
    lineH_ = static_cast<float>(asc - desc + gap) * scale;
    glyphs_.clear();
    for (const auto& b : baked)
        glyphs_.push_back({static_cast<float>(b.x0), static_cast<float>(b.y0), static_cast<float>(b.x1),
                           static_cast<float>(b.y1), b.xoff, b.yoff, b.xadvance});
    rgba_.assign(mono.size() * 4, 255);
    for (size_t i = 0; i < mono.size(); ++i) rgba_[i * 4 + 3] = mono[i];
    return true;
}

const Font::Glyph* Font::glyph(uint32_t cp) const {
    // Code points outside the table become '?', at index 63 - 32 = 31. The second range check
    // covers an empty table, which yields null.
    if (cp < 32 || cp - 32 >= glyphs_.size()) cp = '?';
    return cp - 32 < glyphs_.size() ? &glyphs_[cp - 32] : nullptr;
}

namespace {
// Decodes UTF-8, reading bad bytes as '?'.
std::vector<uint32_t> codePoints(std::string_view s) {
    std::vector<uint32_t> out;
    for (size_t i = 0; i < s.size();) {
        auto c = static_cast<unsigned char>(s[i]);
        // A stray byte keeps these defaults. Three- and four-byte sequences also read as one '?',
        // skipped whole, since their characters lie beyond the table.
        uint32_t cp = '?';
        size_t n = 1;
        if (c < 0x80)
            cp = c;
        else if ((c >> 5) == 6 && i + 1 < s.size()) {
            // Joins 5 bits of the lead byte and 6 of the next: C3 A9 gives (3 << 6) | 0x29 = 0xE9.
            cp = ((c & 0x1fu) << 6) | (static_cast<unsigned char>(s[i + 1]) & 0x3fu);
            n = 2;
        } else if ((c >> 4) == 14)
            n = 3;
        else if ((c >> 3) == 30)
            n = 4;
        out.push_back(cp);
        i += n;
    }
    return out;
}
}  // namespace

vec2 Font::measure(std::string_view text, float sizePx) const {
    float k = sizePx / bakePx_;
    float w = 0, line = 0;
    // Empty text is still one line high, and a trailing newline adds another.
    int lines = 1;
    for (uint32_t cp : codePoints(text)) {
        if (cp == '\n') {
            w = std::max(w, line);
            line = 0;
            ++lines;
            continue;
        }
        if (const Glyph* g = glyph(cp)) line += g->advance * k;
    }
    return {std::max(w, line), lineHeight(sizePx) * static_cast<float>(lines)};
}

void Font::layout(std::string_view text, float sizePx, vec2 origin, Colour colour, ScreenBatch& b) const {
    float k = sizePx / bakePx_;
    // Whole-pixel pens: at the baked size each glyph then lands texel for pixel.
    vec2 pen = glm::round(origin);
    for (uint32_t cp : codePoints(text)) {
        if (cp == '\n') {
            pen.x = origin.x;
            pen.y -= lineHeight(sizePx);
            continue;
        }
        const Glyph* g = glyph(cp);
        if (!g) continue;
        float gw = (g->x1 - g->x0) * k, gh = (g->y1 - g->y0) * k;
        // A glyph with an empty box, such as the space, adds no quad but still moves the pen.
        if (gw > 0 && gh > 0) {
            // stb measures y downward from the baseline; our pixels go up.
            float top = pen.y - g->yoff * k;
            // With pen.y 100, yoff -12, height 15 and k 1, top is 112 and the rect starts at 97,
            // three pixels below the baseline.
            PixelRect r{std::round(pen.x + g->xoff * k), std::round(top - gh), gw, gh};
            vec4 uv(g->x0 / static_cast<float>(aw_), g->y0 / static_cast<float>(ah_),
                    g->x1 / static_cast<float>(aw_), g->y1 / static_cast<float>(ah_));
            b.quad(r, uv, colour);
        }
        // The pen keeps its fraction and only the quad is rounded, so rounding errors do not add
        // up along a line.
        pen.x += g->advance * k;
    }
}

}  // namespace eng
