/*
 * Turns a label's string into positioned glyphs and draws them. layout() splits the string into
 * colour runs, decodes them to code points, breaks lines, applies the overflow rule and stores
 * quads in local units; fill() then emits those quads at screen size. Layout is lazy: setters mark
 * it stale, and the size getters and fill() call layout() first, which returns at once when
 * neither the flag nor its key has changed. Labels that resize to their text lay out inside the
 * setter instead.
 */
#include "engine/ui/TextWidget.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/ui/GlyphFont.h"
#include "engine/ui/Ui.h"
#include "engine/ui/UiEnums.h"
#include "engine/ui/UiFill.h"

namespace eng {

ENG_REGISTER(TextWidget)

void TextWidget::reflect(Reflect<TextWidget>& r) {
    r.field("text", &TextWidget::text_)
        .field("fontSize", &TextWidget::fontSize_)
        .field("align", &TextWidget::align_)
        .field("overflow", &TextWidget::overflow_)
        .field("spacingX", &TextWidget::spacingX_)
        .field("spacingY", &TextWidget::spacingY_)
        .field("maxWidth", &TextWidget::maxWidth_)
        .field("maxLines", &TextWidget::maxLines_)
        .field("encoding", &TextWidget::encoding_);
}

namespace {

// Returns -1 for any other character, so parseMarkup can reject a code with one sign test.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

// Text gathers in pending and becomes a run when the colour may change or the input ends. With a
// white base, "a[FF0000]b[-]c" gives a white "a", a red "b" and a white "c".
std::vector<TextRun> TextWidget::parseMarkup(std::string_view s, Colour base, bool encoding) {
    std::vector<TextRun> runs;
    std::vector<Colour> stack;
    Colour cur = base;
    std::string pending;
    auto flush = [&] {
        if (pending.empty()) return;
        // Joins neighbours of equal colour: "a[-]b" with no open code yields the single run "ab".
        if (!runs.empty() && runs.back().colour == cur)
            runs.back().text += pending;
        else
            runs.push_back(TextRun{pending, cur});
        pending.clear();
    };
    for (size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        // Tested before the bracket codes and whatever encoding says. A backslash at the very end
        // fails the bound and stays as text.
        if (c == '\\' && i + 1 < s.size() && s[i + 1] == 'n') {
            pending += '\n';
            ++i;
            continue;
        }
        if (encoding && c == '[') {
            if (s.compare(i, 3, "[-]") == 0) {
                flush();
                if (!stack.empty()) {
                    cur = stack.back();
                    stack.pop_back();
                } else {
                    cur = base;
                }
                // Skips two characters; the loop's own increment skips the third.
                i += 2;
                continue;
            }
            // A code is eight characters long, so this bound also keeps the six digit reads inside
            // the string.
            if (i + 7 < s.size() && s[i + 7] == ']') {
                int v[6];
                bool ok = true;
                for (int k = 0; k < 6 && ok; ++k)
                    ok = (v[k] = hexDigit(s[i + 1 + static_cast<size_t>(k)])) >= 0;
                if (ok) {
                    flush();
                    stack.push_back(cur);
                    // Each pair of digits is one byte: FF8000 gives 1, 128/255 and 0.
                    cur = Colour(static_cast<float>(v[0] * 16 + v[1]) / 255.f,
                                 static_cast<float>(v[2] * 16 + v[3]) / 255.f,
                                 static_cast<float>(v[4] * 16 + v[5]) / 255.f, base.a);
                    i += 7;
                    continue;
                }
            }
        }
        // A bracket that opens no valid code is kept alone and parsing resumes right after it, so
        // "[[FF0000]x" shows one "[" and then a red "x".
        pending += c;
    }
    flush();
    return runs;
}

void TextWidget::dirty() {
    dirty_ = true;
    markShape();
    // Resizing labels must report their new size straight away to whoever lays out next to them.
    if (overflow_ == TextOverflow::ResizeFreely || overflow_ == TextOverflow::ResizeHeight) layout();
}

void TextWidget::setText(std::string t) {
    if (t == text_) return;
    text_ = std::move(t);
    dirty();
}
void TextWidget::setFontSize(int s) {
    s = std::max(s, 1);
    if (s == fontSize_) return;
    fontSize_ = s;
    dirty();
}
void TextWidget::setAlign(TextAlign a) {
    if (a == align_) return;
    align_ = a;
    dirty();
}
void TextWidget::setOverflow(TextOverflow o) {
    if (o == overflow_) return;
    overflow_ = o;
    dirty();
}
void TextWidget::setSpacing(ivec2 s) {
    if (s == spacing()) return;
    spacingX_ = s.x;
    spacingY_ = s.y;
    dirty();
}
void TextWidget::setMaxWidth(int w) {
    w = std::max(w, 0);
    if (w == maxWidth_) return;
    maxWidth_ = w;
    dirty();
}
void TextWidget::setMaxLines(int n) {
    n = std::max(n, 0);
    if (n == maxLines_) return;
    maxLines_ = n;
    dirty();
}
void TextWidget::setEncoding(bool on) {
    if (on == encoding_) return;
    encoding_ = on;
    dirty();
}
// Has no equality test, unlike the other setters: even the same font forces a new layout.
void TextWidget::setFont(std::shared_ptr<const GlyphFont> f) {
    font_ = std::move(f);
    dirty();
}

// The flag keeps a resize made by layout() itself from marking the result being built as stale.
void TextWidget::onShapeChanged() {
    if (!inLayout_) dirty_ = true;
}

// Prefers the label's own font, then the Ui's when the label is on a node, then the stock font.
// The returned pointer does not own the font.
const GlyphFont* TextWidget::font() const {
    if (font_) return font_.get();
    if (node())
        if (Ui* ui = engine().get<Ui>()) return ui->font();
    static const std::shared_ptr<const GlyphFont> stock = GlyphFont::stock();
    return stock.get();
}

vec2 TextWidget::printedSize() {
    layout();
    return printed_;
}

int TextWidget::lineCount() {
    layout();
    return lines_;
}

float TextWidget::printedFontSize() {
    layout();
    return printedFont_;
}

// Greedy wrapping into half-open item ranges; a wrap of 0 or less breaks only at newlines. It uses
// the font without a null test, so layout() checks that first.
std::vector<TextWidget::Line> TextWidget::breakLines(const std::vector<Item>& items, float size,
                                                     float wrap) const {
    const GlyphFont* f = font();
    std::vector<Line> lines;
    const float sx = static_cast<float>(spacingX_);
    auto adv = [&](size_t i) { return f->advance(items[i].cp, size) + sx; };
    auto widthOf = [&](size_t b, size_t e) {
        float w = 0.f;
        for (size_t i = b; i < e; ++i) w += adv(i);
        // The spacing after the last letter does not count: three 10-unit letters with spacing 2
        // measure 34, not 36.
        return e > b ? w - sx : 0.f;
    };
    size_t begin = 0;
    size_t lastSpace = SIZE_MAX;
    float pen = 0.f;
    for (size_t i = 0; i < items.size(); ++i) {
        const uint32_t cp = items[i].cp;
        if (cp == '\n') {
            lines.push_back(Line{begin, i, widthOf(begin, i)});
            begin = i + 1;
            lastSpace = SIZE_MAX;
            pen = 0.f;
            continue;
        }
        const float a = adv(i);
        // With wrap 30, 10-unit letters and spacing 2, the third letter sees 24 + 12 - 2 = 34 and
        // breaks. Spaces never trigger a break, and i > begin leaves at least one item on a line
        // however narrow the wrap.
        if (wrap > 0.f && i > begin && cp != ' ' && pen + a - sx > wrap) {
            // Breaking at a space leaves that space out of both lines. A word with no space before
            // it on the line is cut at the current item instead.
            if (lastSpace != SIZE_MAX && lastSpace > begin) {
                lines.push_back(Line{begin, lastSpace, widthOf(begin, lastSpace)});
                begin = lastSpace + 1;
            } else {
                lines.push_back(Line{begin, i, widthOf(begin, i)});
                begin = i;
            }
            lastSpace = SIZE_MAX;
            // Measures the letters carried to the new line and restores the spacing widthOf left
            // off; the current item is added below.
            pen = begin < i ? widthOf(begin, i) + sx : 0.f;
        }
        if (cp == ' ') lastSpace = i;
        pen += a;
    }
    // Added even when empty, so "" counts as one line and "a\n" as two.
    lines.push_back(Line{begin, items.size(), widthOf(begin, items.size())});
    return lines;
}

TextWidget::LayoutKey TextWidget::layoutKey() const {
    // A resizing label's own size is the layout's output, not its input.
    const bool freeW = overflow_ == TextOverflow::ResizeFreely;
    // ResizeHeight still keys on the width, because its lines wrap to it.
    const bool freeH = freeW || overflow_ == TextOverflow::ResizeHeight;
    return LayoutKey{text_,
                     fontSize_,
                     spacingX_,
                     spacingY_,
                     maxWidth_,
                     maxLines_,
                     freeW ? 0 : width_,
                     freeH ? 0 : height_,
                     align_,
                     overflow_,
                     pivot_,
                     encoding_,
                     font()};
}

void TextWidget::layout() {
    // The resize further down may call back into this object; returning here stops the recursion.
    if (inLayout_) return;
    LayoutKey key = layoutKey();
    if (!dirty_ && key == key_) return;
    dirty_ = false;
    key_ = std::move(key);
    // Cleared before the font test, so a label without a font reports no lines and no size.
    quads_.clear();
    printed_ = vec2(0.f);
    lines_ = 0;
    printedFont_ = static_cast<float>(fontSize_);
    const GlyphFont* f = font();
    if (!f) {
        if (!text_.empty()) Log::once("ui-font-missing", "labels draw nothing: no font was found");
        return;
    }
    std::vector<Item> items;
    // A base colour no code can name marks the uncoded runs, which take the label's colour when drawn.
    const Colour marker(-1.f);
    for (const TextRun& r : parseMarkup(text_, marker, encoding_)) {
        const bool base = r.colour == marker;
        for (size_t i = 0; i < r.text.size();)
            items.push_back(Item{decodeUtf8(r.text, i), base, vec3(r.colour)});
    }

    const float sy = static_cast<float>(spacingY_);
    auto lineH = [&](float sz) { return f->lineHeight(sz) + sy; };
    // n lines have n - 1 gaps: three lines of height 20 with spacing 4 take 3 * 24 - 4 = 68.
    auto heightOf = [&](size_t n, float sz) { return n ? static_cast<float>(n) * lineH(sz) - sy : 0.f; };
    auto maxW = [](const std::vector<Line>& ls) {
        float w = 0.f;
        for (const Line& l : ls) w = std::max(w, l.width);
        return w;
    };

    // A size read from a file can be anything; past this the shrinking search would take too long.
    float size = static_cast<float>(std::clamp(fontSize_, 1, kMaxFontSize));
    const float boxW = static_cast<float>(width_), boxH = static_cast<float>(height_);
    std::vector<Line> lines;
    switch (overflow_) {
        case TextOverflow::ResizeFreely:
            lines = breakLines(items, size, static_cast<float>(maxWidth_));
            break;
        case TextOverflow::ResizeHeight:
        case TextOverflow::Clamp:
            lines = breakLines(items, size, boxW);
            break;
        case TextOverflow::Shrink:
            // Wraps afresh at each size, one unit smaller per pass, and stops at size 1 even if
            // the text still does not fit. The width test matters because a single letter can be
            // wider than the box.
            for (;;) {
                lines = breakLines(items, size, boxW);
                const bool fits = heightOf(lines.size(), size) <= boxH && maxW(lines) <= boxW &&
                                  (maxLines_ == 0 || lines.size() <= static_cast<size_t>(maxLines_));
                if (fits || size <= 1.f) break;
                size -= 1.f;
            }
            break;
    }
    if (maxLines_ > 0 && lines.size() > static_cast<size_t>(maxLines_))
        lines.resize(static_cast<size_t>(maxLines_));
    if (overflow_ == TextOverflow::Clamp) {
        // Keeps whole lines only: a box 50 high holds two 20-unit lines, and one lower than a
        // single line shows nothing. The small margin absorbs rounding error.
        size_t keep = 0;
        while (keep < lines.size() && heightOf(keep + 1, size) <= boxH + 0.01f) ++keep;
        lines.resize(keep);
    }
    printedFont_ = size;
    printed_ = vec2(maxW(lines), heightOf(lines.size(), size));
    lines_ = static_cast<int>(lines.size());

    inLayout_ = true;
    // Negating around the floor rounds up, 40.2 to 41, so the widget is never smaller than its
    // text.
    if (overflow_ == TextOverflow::ResizeFreely)
        setSize(-floorToInt(-printed_.x), -floorToInt(-printed_.y));
    else if (overflow_ == TextOverflow::ResizeHeight)
        setHeight(-floorToInt(-printed_.y));
    inLayout_ = false;

    // Read after the resize, since the glyphs are placed in the final rectangle.
    const UiRect r = localRect();
    const float fy = pivotFraction(pivot_).y;
    // The pivot also places the text vertically: with 60 units spare, a fraction of 1 puts it at
    // the top, 0.5 lowers it by 30 and 0 by 60.
    const float top = r.max.y - (r.size().y - printed_.y) * (1.f - fy);
    const float sx = static_cast<float>(spacingX_);
    for (size_t li = 0; li < lines.size(); ++li) {
        const Line& l = lines[li];
        float x = align_ == TextAlign::Left     ? r.min.x
                  : align_ == TextAlign::Centre ? r.centre().x - l.width * 0.5f
                                                : r.max.x - l.width;
        const float baseline = top - static_cast<float>(li) * lineH(size) - f->ascent(size);
        for (size_t i = l.begin; i < l.end; ++i) {
            // Spaces get no quad but still advance the pen.
            if (items[i].cp != ' ' && items[i].cp != '\n')
                quads_.push_back(
                    GlyphQuad{vec2(x, baseline), f->glyphIndex(items[i].cp), items[i].base, items[i].rgb});
            x += f->advance(items[i].cp, size) + sx;
        }
    }
}

void TextWidget::fill(UiFill& f) {
    layout();
    const GlyphFont* fo = font();
    if (!fo || quads_.empty()) return;
    // The size the letters show at on this screen: rasterised at exactly that, drawn texel for pixel.
    const float unitsUp = glm::length(vec2(f.toUi[1]));
    const float shown = printedFont_ * unitsUp * f.pxPerUnit;
    // Written as a negated test so that NaN also returns. From 0.5 up the size rounds to at least
    // 1, which keeps k above zero.
    if (!(shown >= 0.5f)) return;
    const int px = std::min(static_cast<int>(std::lround(shown)), GlyphFont::kMaxPixels);
    GlyphSheet& sheet = fo->sheet(px);
    // Sheet pixels per local unit (beyond the largest sheet, glyphs are scaled up).
    const float k = static_cast<float>(px) / printedFont_;
    // Upright and unsheared: pens land on whole pixels, so every texel meets one pixel.
    const bool upright = std::abs(f.toUi[0][1]) < 1e-5f && std::abs(f.toUi[1][0]) < 1e-5f &&
                         f.toUi[0][0] > 0.f && f.toUi[1][1] > 0.f &&
                         px == static_cast<int>(std::lround(shown));
    for (const GlyphQuad& q : quads_) {
        const SheetGlyph& g = sheet.glyph(q.glyph);
        const UiTexture* tex = sheet.texture(g);
        if (!tex) continue;
        // The label's colour is applied here, not in layout(), so changing it needs no new layout.
        const Colour c = q.base ? colour_ : Colour(q.rgb, colour_.a);
        if (upright) {
            const vec2 pen = glm::round(f.toPixel(q.pen));
            // The bottom edge is top minus height: a top of 9 and a height of 12 reach 3 pixels
            // below the baseline.
            const vec2 lo(pen.x + static_cast<float>(g.left), pen.y + static_cast<float>(g.top - g.h));
            f.pixelRect(tex, UiRect{lo, lo + vec2(static_cast<float>(g.w), static_cast<float>(g.h))},
                        sheet.uv(g), c);
        } else {
            // Dividing by k turns sheet pixels into local units: font size 20 on a 40-pixel sheet
            // gives k = 2, so 10 pixels span 5 units.
            const vec2 lo = q.pen + vec2(static_cast<float>(g.left), static_cast<float>(g.top - g.h)) / k;
            f.rect(tex, UiRect{lo, lo + vec2(static_cast<float>(g.w), static_cast<float>(g.h)) / k},
                   sheet.uv(g), c);
        }
    }
}

}  // namespace eng
