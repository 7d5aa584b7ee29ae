/*
 * Paints anti-aliased shapes and text in software onto a float RGBA canvas, then converts it to an
 * 8-bit sprite. Each shape works out a coverage from 0 to 1 per pixel and hands it to blend, which
 * composites over what is already there, so later calls cover earlier ones. Circles, rings, lines
 * and polygons give shade a coverage function; rounded rectangles and text run their own loops.
 * take reads the canvas, so it comes after the drawing.
 */
#include "engine/ui/AtlasPainter.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>

#include "engine/ui/GlyphFont.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wpedantic"
#include <stb/stb_truetype.h>
#pragma GCC diagnostic pop

namespace eng {

namespace {

// info keeps pointers into bytes, so bytes must stay allocated and unchanged while info is in use.
struct BoldFont {
    std::vector<unsigned char> bytes;
    stbtt_fontinfo info{};
    bool ok = false;
};

// Loads the font on the first call; concurrent first callers wait for that one load. A failure is
// kept too, with ok false, and not tried again.
const BoldFont& boldFont() {
    static std::once_flag once;
    static BoldFont f;
    std::call_once(once, [] {
        const std::string path = GlyphFont::locate("DejaVuSans-Bold.ttf");
        if (path.empty()) return;
        std::ifstream in(path, std::ios::binary);
        f.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        f.ok = !f.bytes.empty() && stbtt_InitFont(&f.info, f.bytes.data(), 0) != 0;
    });
    return f;
}

}  // namespace

AtlasPainter::AtlasPainter(int w, int h) : w_(std::max(w, 1)), h_(std::max(h, 1)) {
    px_.assign(static_cast<size_t>(w_) * h_ * 4, 0.f);
}

// Source-over with straight alpha: colours are weighted by alpha, then divided by the resulting
// alpha. White at 0.5 over opaque black gives grey 0.5 with alpha 1, and the first paint on an
// empty pixel keeps its own colour. Text relies on the bounds check here.
void AtlasPainter::blend(int x, int y, Colour c, float cov) {
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
    const float a = std::clamp(c.a * cov, 0.f, 1.f);
    if (a <= 0.f) return;
    float* d = &px_[(static_cast<size_t>(y) * w_ + x) * 4];
    const float outA = a + d[3] * (1.f - a);
    for (int k = 0; k < 3; ++k) d[k] = outA > 0.f ? (c[k] * a + d[k] * d[3] * (1.f - a)) / outA : 0.f;
    d[3] = outA;
}

template <class Cov>
void AtlasPainter::shade(float x0, float y0, float x1, float y1, Cov&& coverage, Colour c) {
    // The box grows by a pixel because soft edges reach half a pixel past the shape; cutting it to
    // the canvas saves pointless steps.
    const int ix0 = std::max(0, static_cast<int>(std::floor(x0)) - 1);
    const int iy0 = std::max(0, static_cast<int>(std::floor(y0)) - 1);
    const int ix1 = std::min(w_ - 1, static_cast<int>(std::ceil(x1)) + 1);
    const int iy1 = std::min(h_ - 1, static_cast<int>(std::ceil(y1)) + 1);
    for (int y = iy0; y <= iy1; ++y)
        for (int x = ix0; x <= ix1; ++x) {
            const float cov = coverage(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
            if (cov > 0.f) blend(x, y, c, cov);
        }
}

void AtlasPainter::roundRect(float x0, float y0, float x1, float y1, float r, Colour top, Colour bottom) {
    // Half the shorter side is the largest radius that fits: a 40 x 20 box asked for 30 gets 10,
    // leaving half at (10, 0), a pill.
    r = std::min({r, (x1 - x0) * 0.5f, (y1 - y0) * 0.5f});
    const vec2 c((x0 + x1) * 0.5f, (y0 + y1) * 0.5f);
    const vec2 half((x1 - x0) * 0.5f - r, (y1 - y0) * 0.5f - r);
    const int ix0 = std::max(0, static_cast<int>(std::floor(x0)));
    const int iy0 = std::max(0, static_cast<int>(std::floor(y0)));
    const int ix1 = std::min(w_ - 1, static_cast<int>(std::ceil(x1)));
    const int iy1 = std::min(h_ - 1, static_cast<int>(std::ceil(y1)));
    for (int y = iy0; y <= iy1; ++y) {
        const float py = static_cast<float>(y) + 0.5f;
        const float t = std::clamp((py - y0) / std::max(y1 - y0, 1.f), 0.f, 1.f);
        const Colour col = top + (bottom - top) * t;
        for (int x = ix0; x <= ix1; ++x) {
            const vec2 q = glm::abs(vec2(static_cast<float>(x) + 0.5f, py) - c) - half;
            // Signed distance to the outline, negative inside: the first term counts outside the
            // inner box, the second within it. A pixel centre on the outline has d 0 and coverage
            // 0.5.
            const float d = glm::length(glm::max(q, vec2(0.f))) + std::min(std::max(q.x, q.y), 0.f) - r;
            const float cov = std::clamp(0.5f - d, 0.f, 1.f);
            if (cov > 0.f) blend(x, y, col, cov);
        }
    }
}

void AtlasPainter::circle(float cx, float cy, float r, Colour c) {
    shade(
        cx - r, cy - r, cx + r, cy + r,
        [&](float x, float y) { return std::clamp(r - std::hypot(x - cx, y - cy) + 0.5f, 0.f, 1.f); }, c);
}

void AtlasPainter::ring(float cx, float cy, float r0, float r1, Colour c) {
    shade(
        cx - r1, cy - r1, cx + r1, cy + r1,
        [&](float x, float y) {
            const float d = std::hypot(x - cx, y - cy);
            return std::clamp(std::min(r1 - d, d - r0) + 0.5f, 0.f, 1.f);
        },
        c);
}

void AtlasPainter::line(vec2 a, vec2 b, float t, Colour c) {
    const float h = t * 0.5f;
    shade(
        std::min(a.x, b.x) - h, std::min(a.y, b.y) - h, std::max(a.x, b.x) + h, std::max(a.y, b.y) + h,
        [&](float x, float y) {
            const vec2 p(x, y), ab = b - a;
            const float l2 = glm::dot(ab, ab);
            // Holding k to 0..1 gives the round ends. Equal end points would divide by zero, so k
            // stays 0 and a dot is drawn.
            const float k = l2 > 0.f ? std::clamp(glm::dot(p - a, ab) / l2, 0.f, 1.f) : 0.f;
            return std::clamp(h - glm::length(p - (a + ab * k)) + 0.5f, 0.f, 1.f);
        },
        c);
}

void AtlasPainter::polygon(const std::vector<vec2>& pts, Colour c) {
    if (pts.size() < 3) return;
    vec2 lo(INFINITY), hi(-INFINITY);
    for (const vec2& p : pts) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    auto inside = [&](float x, float y) {
        bool in = false;
        for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
            const vec2 a = pts[i], b = pts[j];
            // Each edge crossed to the right of the point flips the result. The paired > tests
            // skip level edges, which would divide by zero, and count a vertex passed through
            // once.
            if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) in = !in;
        }
        return in;
    };
    // 4 x 4 samples per pixel smooth the edges.
    shade(
        lo.x, lo.y, hi.x, hi.y,
        [&](float x, float y) {
            int n = 0;
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx)
                    n += inside(x - 0.5f + (static_cast<float>(sx) + 0.5f) / 4.f,
                                y - 0.5f + (static_cast<float>(sy) + 0.5f) / 4.f);
            return static_cast<float>(n) / 16.f;
        },
        c);
}

void AtlasPainter::text(std::string_view s, float cx, float cy, float px, Colour c) {
    const BoldFont& f = boldFont();
    if (!f.ok || s.empty()) return;
    const float scale = stbtt_ScaleForPixelHeight(&f.info, px);
    int asc = 0, desc = 0, gap = 0;
    stbtt_GetFontVMetrics(&f.info, &asc, &desc, &gap);
    // The first pass sums the advances so that the second can start half the width left of cx.
    float width = 0.f;
    for (size_t i = 0; i < s.size();) {
        int adv = 0, lsb = 0;
        stbtt_GetCodepointHMetrics(&f.info, static_cast<int>(decodeUtf8(s, i)), &adv, &lsb);
        width += static_cast<float>(adv) * scale;
    }
    float pen = cx - width * 0.5f;
    // desc is negative and y runs down: scaled values 15 and -5 put the baseline at cy + 5, so the
    // text spans cy - 10 to cy + 10.
    const float baseline = cy + (static_cast<float>(asc + desc) * scale) * 0.5f;
    for (size_t i = 0; i < s.size();) {
        const int cp = static_cast<int>(decodeUtf8(s, i));
        int adv = 0, lsb = 0;
        stbtt_GetCodepointHMetrics(&f.info, cp, &adv, &lsb);
        int bw = 0, bh = 0, xo = 0, yo = 0;
        unsigned char* bmp = stbtt_GetCodepointBitmap(&f.info, scale, scale, cp, &bw, &bh, &xo, &yo);
        // Blank glyphs such as the space have no bitmap, but the pen still moves on.
        if (bmp) {
            const int ox = static_cast<int>(std::lround(pen)) + xo;
            const int oy = static_cast<int>(std::lround(baseline)) + yo;
            for (int y = 0; y < bh; ++y)
                for (int x = 0; x < bw; ++x)
                    blend(ox + x, oy + y, c, static_cast<float>(bmp[y * bw + x]) / 255.f);
            stbtt_FreeBitmap(bmp, nullptr);
        }
        pen += static_cast<float>(adv) * scale;
    }
}

SpriteSource AtlasPainter::take(std::string name, int bl, int bb, int br, int bt) {
    SpriteSource s;
    s.name = std::move(name);
    s.w = w_;
    s.h = h_;
    s.rgba.resize(px_.size());
    // Rounds to nearest, so 0.5 becomes 128. The canvas is left as it was.
    for (size_t i = 0; i < px_.size(); ++i)
        s.rgba[i] = static_cast<uint8_t>(std::lround(std::clamp(px_[i], 0.f, 1.f) * 255.f));
    s.borderLeft = bl;
    s.borderBottom = bb;
    s.borderRight = br;
    s.borderTop = bt;
    return s;
}

}  // namespace eng
