#pragma once
// A font baked into a glyph texture with stb_truetype: Latin-1 glyphs at one pixel size, with metrics for
// laying out text at any size by scaling.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/UiTypes.h"

namespace eng {

struct Glyph {
    float advance = 0.f;  ///< pen move, baked pixels
    UiRect box;           ///< quad relative to the pen on the baseline, y up, baked pixels
    UiRect uv;            ///< uv.min at the quad's bottom left
};

class GlyphFont {
  public:
    static constexpr const char* kStockFile = "DejaVuSans.ttf";
    static constexpr int kStockPixels = 32;

    /// Bakes a font file at px pixels; null (logged with the path) when it cannot be read or packed.
    static std::shared_ptr<GlyphFont> bake(const std::string& ttfPath, int px);
    /// Bakes from font bytes in memory.
    static std::shared_ptr<GlyphFont> bakeBytes(const std::vector<uint8_t>& ttf, int px,
                                                const std::string& name);
    /// DejaVu Sans at 32 px, baked once per process; null when the font file is missing.
    static std::shared_ptr<const GlyphFont> stock();
    /// Path of a font file: next to the program, in the build tree, then in the system's DejaVu folder.
    static std::string locate(std::string_view fileName);

    int pixelSize() const { return px_; }
    float ascent() const { return ascent_; }    ///< above the baseline, baked pixels
    float descent() const { return descent_; }  ///< below the baseline (negative), baked pixels
    float lineHeight() const { return ascent_ - descent_ + lineGap_; }
    /// The glyph of a code point; characters the font lacks read as '?'.
    const Glyph& glyph(uint32_t codePoint) const;
    const UiTexture& texture() const { return tex_; }

  private:
    static constexpr uint32_t kFirst = 32;
    static constexpr uint32_t kCount = 224;  // 32..255
    int px_ = 0;
    float ascent_ = 0.f;
    float descent_ = 0.f;
    float lineGap_ = 0.f;
    std::vector<Glyph> glyphs_;
    UiTexture tex_;
};

/// Decodes one UTF-8 code point at text[i] and advances i; a malformed byte reads as '?'.
uint32_t decodeUtf8(std::string_view text, size_t& i);

}  // namespace eng
