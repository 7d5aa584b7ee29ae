#pragma once
// A TrueType font read with stb_truetype: metrics at any size for laying text out, and glyph sheets
// rasterised per pixel size on demand, so text is drawn one texel to one pixel at whatever size it shows.
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/GlyphSheet.h"
#include "engine/ui/UiTypes.h"

namespace eng {

class GlyphFont {
  public:
    static constexpr const char* kStockFile = "DejaVuSans.ttf";
    /// Sheets are made up to this pixel size; larger text draws from it scaled.
    static constexpr int kMaxPixels = 400;

    /// Reads a font file; null (logged with the path) when it cannot be read or is not a font.
    static std::shared_ptr<GlyphFont> load(const std::string& ttfPath);
    /// A font from its bytes in memory.
    static std::shared_ptr<GlyphFont> fromBytes(std::vector<uint8_t> ttf, const std::string& name);
    /// DejaVu Sans, read once per process; null when the font file is missing.
    static std::shared_ptr<const GlyphFont> stock();
    /// Path of a font file: next to the program, in the build tree, then in the system's DejaVu folder.
    static std::string locate(std::string_view fileName);

    GlyphFont();
    ~GlyphFont();
    GlyphFont(const GlyphFont&) = delete;
    GlyphFont& operator=(const GlyphFont&) = delete;

    /// Above the baseline at px pixels.
    float ascent(float px) const { return ascent_ * px; }
    /// Below the baseline at px pixels (negative).
    float descent(float px) const { return descent_ * px; }
    float lineHeight(float px) const { return (ascent_ - descent_ + lineGap_) * px; }
    /// Pen move of a code point at px pixels; characters the font lacks read as '?'.
    float advance(uint32_t codePoint, float px) const;
    /// The font's glyph of a code point ('?' for one it lacks).
    int glyphIndex(uint32_t codePoint) const;

    /// The sheet at px pixels (clamped to 1..kMaxPixels), made on first use.
    GlyphSheet& sheet(int px) const;
    /// Whether t is a page of one of this font's sheets.
    bool owns(const UiTexture* t) const;
    /// Counts one use round and drops the sheets no round used in the last `rounds` (their pages with them).
    void trim(uint64_t rounds) const;
    size_t sheetCount() const;

  private:
    struct Face;
    std::unique_ptr<Face> face_;
    float ascent_ = 0.f;  // per pixel of size
    float descent_ = 0.f;
    float lineGap_ = 0.f;
    float unitsPerPx_ = 0.f;           // font units to pixels, per pixel of size
    std::vector<int> latin_;           // glyph index of 0..255
    std::vector<float> latinAdvance_;  // in font units
    mutable std::mutex mutex_;
    mutable std::map<int, std::unique_ptr<GlyphSheet>> sheets_;
    mutable uint64_t round_ = 0;
};

/// Decodes one UTF-8 code point at text[i] and advances i; a malformed byte reads as '?'.
uint32_t decodeUtf8(std::string_view text, size_t& i);

}  // namespace eng
