#pragma once
// The glyphs of one font at one pixel size, rasterised when first asked for and packed into fixed-size
// texture pages (a page never moves or resizes, so quads already built stay valid while new glyphs arrive).
// Drawn one texel to one pixel, labels stay sharp at every size and screen.
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "engine/ui/UiTypes.h"

struct stbtt_fontinfo;

namespace eng {

/// One rasterised glyph: its place in the sheet's texture and its bitmap's offset from the pen.
struct SheetGlyph {
    int page = -1;  ///< -1: nothing to draw
    int x = 0;      ///< left column in the texture
    int y = 0;      ///< top row in the texture
    int w = 0;      ///< 0 for glyphs with no ink (space)
    int h = 0;
    int left = 0;  ///< bitmap's left edge, pixels right of the pen
    int top = 0;   ///< bitmap's top row, pixels above the baseline
};

class GlyphSheet {
  public:
    /// The sheet of a font (which must outlive it) at px pixels per em height.
    GlyphSheet(const stbtt_fontinfo& font, int px);
    GlyphSheet(const GlyphSheet&) = delete;
    GlyphSheet& operator=(const GlyphSheet&) = delete;

    int pixelSize() const { return px_; }
    /// The glyph of a glyph index, rasterised on first use (the texture's version bumps then).
    const SheetGlyph& glyph(int glyphIndex);
    /// The page holding a glyph, or null for one with nothing to draw.
    const UiTexture* texture(const SheetGlyph& g) const;
    /// The glyph's texture rectangle (uv.min at its bottom left).
    UiRect uv(const SheetGlyph& g) const;
    /// Whether t is one of this sheet's pages.
    bool owns(const UiTexture* t) const;

    /// Use stamp for the owner's trimming.
    uint64_t lastUse = 0;

  private:
    const stbtt_fontinfo& font_;
    int px_;
    float scale_;
    int side_;  // pages are side_ square
    std::vector<std::unique_ptr<UiTexture>> pages_;
    std::map<int, SheetGlyph> glyphs_;
    int penX_ = 0;
    int penY_ = 0;
    int shelf_ = 0;
};

}  // namespace eng
