#include "engine/ui/GlyphSheet.h"

#include <algorithm>
#include <cstring>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wpedantic"
#include <stb/stb_truetype.h>
#pragma GCC diagnostic pop

namespace eng {

namespace {
constexpr int kPad = 2;  // empty texels between glyphs, so a scaled or rotated label does not bleed
constexpr int kMinSide = 128;
constexpr int kMaxSide = 1024;
}  // namespace

GlyphSheet::GlyphSheet(const stbtt_fontinfo& font, int px)
    : font_(font), px_(px), scale_(stbtt_ScaleForPixelHeight(&font, static_cast<float>(px))) {
    // Room for about twenty glyphs a page: small sizes share one small page, big titles take a few (a page is
    // cleared when made, and at start-up that is time).
    side_ = kMinSide;
    while (side_ < kMaxSide && side_ < px * 3) side_ *= 2;
}

const SheetGlyph& GlyphSheet::glyph(int index) {
    auto it = glyphs_.find(index);
    if (it != glyphs_.end()) return it->second;
    SheetGlyph g;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetGlyphBitmapBox(&font_, index, scale_, scale_, &x0, &y0, &x1, &y1);
    const int w = x1 - x0, h = y1 - y0;
    g.left = x0;
    g.top = -y0;
    // A glyph larger than a page is left blank rather than drawn wrong.
    if (w > 0 && h > 0 && w + 2 * kPad <= side_ && h + 2 * kPad <= side_) {
        if (penX_ + w + 2 * kPad > side_) {
            penX_ = 0;
            penY_ += shelf_;
            shelf_ = 0;
        }
        if (pages_.empty() || penY_ + h + 2 * kPad > side_) {
            auto page = std::make_unique<UiTexture>();
            page->name = "glyphs " + std::to_string(px_) + " px, page " + std::to_string(pages_.size());
            page->w = page->h = side_;
            // White everywhere; the glyph's coverage is the alpha.
            const uint8_t clear[4] = {255, 255, 255, 0};
            page->rgba.resize(static_cast<size_t>(side_) * static_cast<size_t>(side_) * 4);
            for (size_t i = 0; i < page->rgba.size(); i += 4) std::memcpy(&page->rgba[i], clear, 4);
            pages_.push_back(std::move(page));
            penX_ = penY_ = shelf_ = 0;
        }
        UiTexture& t = *pages_.back();
        g.page = static_cast<int>(pages_.size()) - 1;
        g.x = penX_ + kPad;
        g.y = penY_ + kPad;
        g.w = w;
        g.h = h;
        std::vector<unsigned char> cover(static_cast<size_t>(w) * static_cast<size_t>(h));
        stbtt_MakeGlyphBitmap(&font_, cover.data(), w, h, w, scale_, scale_, index);
        for (int yy = 0; yy < h; ++yy)
            for (int xx = 0; xx < w; ++xx)
                t.rgba[((static_cast<size_t>(g.y + yy) * static_cast<size_t>(side_)) +
                        static_cast<size_t>(g.x + xx)) *
                           4 +
                       3] = cover[static_cast<size_t>(yy) * static_cast<size_t>(w) + static_cast<size_t>(xx)];
        ++t.version;
        penX_ += w + kPad;
        shelf_ = std::max(shelf_, h + kPad);
    }
    return glyphs_.emplace(index, g).first->second;
}

const UiTexture* GlyphSheet::texture(const SheetGlyph& g) const {
    return g.page >= 0 && static_cast<size_t>(g.page) < pages_.size()
               ? pages_[static_cast<size_t>(g.page)].get()
               : nullptr;
}

UiRect GlyphSheet::uv(const SheetGlyph& g) const {
    const float inv = 1.f / static_cast<float>(side_);
    return UiRect{{static_cast<float>(g.x) * inv, static_cast<float>(g.y + g.h) * inv},
                  {static_cast<float>(g.x + g.w) * inv, static_cast<float>(g.y) * inv}};
}

bool GlyphSheet::owns(const UiTexture* t) const {
    for (const auto& p : pages_)
        if (p.get() == t) return true;
    return false;
}

}  // namespace eng
