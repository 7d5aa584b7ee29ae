#pragma once
// A baked bitmap font (DejaVu Sans through stb_truetype) for screen text: one atlas of the printable ASCII
// range plus Latin-1, laid out into 2D quads at any pixel size.
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/Canvas2D.h"

namespace eng {

class Font {
  public:
    /// The default font baked at px pixels (6 to 128), so text of that size is drawn texel for pixel; each
    /// size is baked on first use. Null (logged once) when the font file is missing.
    static Font* standard(int px = 32);
    /// Bakes a TrueType file at the given pixel height; false when it cannot be read.
    bool load(const std::string& path, float bakePx = 32.f);

    /// Width and height of one line of text at the given pixel size.
    vec2 measure(std::string_view text, float sizePx) const;
    /// Appends the text's glyph quads to b with the baseline-left corner of the first line at origin
    /// (pixels, bottom-left origin; lines go downward). The batch's texture is the atlas (set by the caller).
    void layout(std::string_view text, float sizePx, vec2 origin, Colour colour, ScreenBatch& b) const;

    /// The atlas pixels (RGBA8, white with coverage in alpha, first row on top).
    int atlasW() const { return aw_; }
    int atlasH() const { return ah_; }
    const std::vector<uint8_t>& atlas() const { return rgba_; }
    float ascent(float sizePx) const { return ascent_ * sizePx / bakePx_; }
    float lineHeight(float sizePx) const { return lineH_ * sizePx / bakePx_; }

  private:
    struct Glyph {
        float x0, y0, x1, y1;  // atlas pixel box
        float xoff, yoff, advance;
    };
    const Glyph* glyph(uint32_t cp) const;
    std::vector<Glyph> glyphs_;  // code points 32..255
    std::vector<uint8_t> rgba_;
    int aw_ = 0, ah_ = 0;
    float bakePx_ = 32.f, ascent_ = 0.f, lineH_ = 0.f;

  public:
    float bakedPx() const { return bakePx_; }
};

}  // namespace eng
