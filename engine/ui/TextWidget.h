#pragma once
// A label. Newlines break lines; with encoding on, "[RRGGBB]" colours the text that follows (keeping the
// label's alpha) and "[-]" goes back to the colour before it. Overflow decides what happens when the text
// is larger than the widget: shrink the letters, clamp (drop lines), or resize the widget to the text.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Types.h"
#include "engine/ui/Widget.h"

namespace eng {

class GlyphFont;

enum class TextAlign { Left, Centre, Right };
enum class TextOverflow { Shrink, Clamp, ResizeFreely, ResizeHeight };

/// A stretch of text in one colour.
struct TextRun {
    std::string text;
    Colour colour{1.f};
};

class TextWidget : public Widget {
    ENG_COMP(TextWidget, Widget)
  public:
    static constexpr int kDefaultFontSize = 20;
    static constexpr int kMaxFontSize = 256;

    const std::string& text() const { return text_; }
    void setText(std::string t);
    int fontSize() const { return fontSize_; }
    void setFontSize(int s);
    TextAlign align() const { return align_; }
    void setAlign(TextAlign a);
    TextOverflow overflow() const { return overflow_; }
    void setOverflow(TextOverflow o);
    /// Extra units between letters (x) and between lines (y).
    ivec2 spacing() const { return {spacingX_, spacingY_}; }
    void setSpacing(ivec2 s);
    /// Wrap width for ResizeFreely (0: no wrapping).
    int maxWidth() const { return maxWidth_; }
    void setMaxWidth(int w);
    /// 0: any number of lines.
    int maxLines() const { return maxLines_; }
    void setMaxLines(int n);
    bool encoding() const { return encoding_; }
    void setEncoding(bool on);
    /// none: the default label font.
    void setFont(std::shared_ptr<const GlyphFont> f);
    const GlyphFont* font() const;

    /// The text split into colour runs for the label's colour.
    std::vector<TextRun> runs() const { return parseMarkup(text_, colour_, encoding_); }
    /// Size of the printed text in UI units.
    vec2 printedSize();
    int lineCount();
    /// The font size used after shrinking.
    float printedFontSize();

    /// Splits text into runs: base colour for plain text, the code's colour with base's alpha after
    /// "[RRGGBB]", the previous colour after "[-]". Malformed codes stay as text. The two characters
    /// backslash and n also break the line.
    static std::vector<TextRun> parseMarkup(std::string_view text, Colour base, bool encoding);

    void fill(UiFill& f) override;

    static void reflect(Reflect<TextWidget>& r);

  protected:
    void onShapeChanged() override;

  private:
    struct Item {
        uint32_t cp;
        bool base;
        vec3 rgb;
    };
    struct Line {
        size_t begin;
        size_t end;
        float width;
    };
    struct GlyphQuad {
        vec2 pen;   ///< on the baseline, local units
        int glyph;  ///< the font's glyph index
        bool base;
        vec3 rgb;
    };
    /// Everything the layout depends on, so values written behind the setters are noticed too.
    struct LayoutKey {
        std::string text;
        int fontSize, spacingX, spacingY, maxWidth, maxLines, width, height;
        TextAlign align;
        TextOverflow overflow;
        Pivot pivot;
        bool encoding;
        const GlyphFont* font;
        bool operator==(const LayoutKey&) const = default;
    };
    LayoutKey layoutKey() const;
    void dirty();
    void layout();
    std::vector<Line> breakLines(const std::vector<Item>& items, float size, float wrap) const;

    std::string text_;
    int fontSize_ = kDefaultFontSize;
    TextAlign align_ = TextAlign::Left;
    TextOverflow overflow_ = TextOverflow::ResizeFreely;
    int spacingX_ = 0;
    int spacingY_ = 0;
    int maxWidth_ = 0;
    int maxLines_ = 0;
    bool encoding_ = true;
    std::shared_ptr<const GlyphFont> font_;

    bool dirty_ = true;
    LayoutKey key_{};
    bool inLayout_ = false;
    std::vector<GlyphQuad> quads_;
    vec2 printed_{0.f};
    int lines_ = 0;
    float printedFont_ = 0.f;
};

}  // namespace eng
