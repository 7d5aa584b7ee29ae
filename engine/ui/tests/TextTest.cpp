/*
 * Checks text from three sides: markup parsing, number formatting, and the layout and drawing of
 * labels. The first two suites compare plain function results with tables of expected values. The
 * label tests build widgets under the fixture's root, change one setting at a time and read back
 * the measured sizes, or call buildDrawList() and inspect the quads and the font's glyph sheets.
 */
#include "engine/ui/GlyphFont.h"
#include "engine/ui/NumberFormat.h"
#include "engine/ui/TextWidget.h"
#include "engine/ui/tests/UiFixture.h"

namespace eng::test {
namespace {

// Splits a 0xRRGGBB value into channels from 0 to 1: 0x00F4FF gives 0, 244/255 and 1. Alpha is
// passed apart because a colour code sets no alpha of its own.
Colour hex(int v, float a = 1.f) {
    return Colour(static_cast<float>((v >> 16) & 255) / 255.f, static_cast<float>((v >> 8) & 255) / 255.f,
                  static_cast<float>(v & 255) / 255.f, a);
}

// Codes nest like a stack. In the second case red is pushed, then green; the first [-] returns to
// red and the second to the base.
TEST(TextMarkup, ColourCodesSplitTheTextIntoRuns) {
    const Colour base(1.f, 1.f, 1.f, 0.5f);
    struct Case {
        const char* text;
        std::vector<TextRun> runs;
    };
    // Coded runs keep the base alpha of 0.5. Five digits, non-hex letters and an unclosed bracket
    // are no codes, so they stay in the text. A backslash followed by n, two characters in the
    // input, becomes one real newline.
    const std::vector<Case> cases = {
        {"Tap [00F4FF]Play[-] now", {{"Tap ", base}, {"Play", hex(0x00F4FF, 0.5f)}, {" now", base}}},
        {"[FF0000]a[00FF00]b[-]c[-]d",
         {{"a", hex(0xFF0000, 0.5f)}, {"b", hex(0x00FF00, 0.5f)}, {"c", hex(0xFF0000, 0.5f)}, {"d", base}}},
        {"[-]extra pops stay at the base", {{"extra pops stay at the base", base}}},
        {"[12345]x[GGGGGG]y[00F4FF", {{"[12345]x[GGGGGG]y[00F4FF", base}}},
        {"say \"hi\"\\nbye", {{"say \"hi\"\nbye", base}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto runs = TextWidget::parseMarkup(c.text, base, true);
        // Stops this test on a wrong run count, since the loop below indexes both lists by the
        // same i.
        ASSERT_EQ(runs.size(), c.runs.size());
        for (size_t i = 0; i < runs.size(); ++i) {
            EXPECT_EQ(runs[i].text, c.runs[i].text);
            EXPECT_NEAR(glm::distance(runs[i].colour, c.runs[i].colour), 0.f, 1e-6f) << i;
        }
    }
    // With the last argument false the codes are plain text, so the bracket stays and there is a
    // single run.
    const auto plain = TextWidget::parseMarkup("[FF0000]red", base, false);
    ASSERT_EQ(plain.size(), 1u);
    EXPECT_EQ(plain[0].text, "[FF0000]red");
}

TEST(NumberText, SameInEveryLocale) {
    struct Case {
        std::string got, want;
    };
    // 2.5 and 0.125 are exact in binary, so they are true ties and show that halves round away
    // from zero. A negative value that rounds to zero loses its sign: -0.001 gives "0.00".
    // fmtShort drops trailing zeros and rounds 1234.5678 to three decimals.
    const std::vector<Case> cases = {
        {fmtInt(0), "0"},
        {fmtInt(-1234567), "-1234567"},
        {fmtFixed(2.5, 0), "3"},
        {fmtFixed(-2.5, 0), "-3"},
        {fmtFixed(0.125, 2), "0.13"},
        {fmtFixed(-0.125, 2), "-0.13"},
        {fmtFixed(-0.001, 2), "0.00"},
        {fmtFixed(1234.5, 1), "1234.5"},
        {fmtFixed(0.05, 3), "0.050"},
        {fmtShort(0.1f), "0.1"},
        {fmtShort(3.f), "3"},
        {fmtShort(1234.5678f), "1234.568"},
        {fmtShort(-0.f), "0"},
        {fmtShort(0.5f), "0.5"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
}

struct Labels : UiFixture {
    TextWidget* label(const std::string& text) {
        auto* t = w.create("label", root->node())->add<TextWidget>();
        t->setText(text);
        return t;
    }
};

TEST_F(Labels, FontIsFoundAndBaked) {
    ASSERT_NE(ui->font(), nullptr) << "DejaVu Sans should sit in the build tree";
    EXPECT_GT(ui->font()->advance('A', 20.f), 0.f);
    // Advances scale linearly with the font size, so doubling 20 to 40 doubles the width.
    EXPECT_FLOAT_EQ(ui->font()->advance('A', 40.f), 2.f * ui->font()->advance('A', 20.f));
    // This holds only while the baked font lacks this CJK character; a font that has it would give
    // a different index.
    EXPECT_EQ(ui->font()->glyphIndex(0x4E2D), ui->font()->glyphIndex('?')) << "missing glyphs read as '?'";
}

TEST_F(Labels, NewlinesAndResizeFreely) {
    TextWidget* t = label("Congratulations, you gain a\nfree health kit from video!");
    t->setFontSize(20);
    EXPECT_EQ(t->lineCount(), 2);
    // Taken as a copy before the text changes, so the last check can compare against the old
    // width.
    const vec2 size = t->printedSize();
    // Widget sizes are whole numbers while printed sizes are fractional, so they round up and the
    // text still fits.
    EXPECT_EQ(t->width(), static_cast<int>(std::ceil(size.x)));
    EXPECT_EQ(t->height(), static_cast<int>(std::ceil(size.y)));
    t->setText("short");
    EXPECT_LT(t->width(), static_cast<int>(size.x / 2)) << "the width follows the text at once";
}

// The same words meet the same 120 width in each mode; only what gives way differs: lines, height
// or font size.
TEST_F(Labels, OverflowModes) {
    const std::string words = "one two three four five six seven eight nine ten";
    TextWidget* clamp = label(words);
    clamp->setOverflow(TextOverflow::Clamp);
    clamp->setSize(120, 50);
    // Guards against passing the limits below by printing nothing.
    EXPECT_GT(clamp->printedSize().y, 0.f);
    EXPECT_LE(clamp->printedSize().y, 50.f);
    EXPECT_LE(clamp->printedSize().x, 120.f);

    TextWidget* tall = label(words);
    tall->setOverflow(TextOverflow::ResizeHeight);
    tall->setWidth(120);
    EXPECT_EQ(tall->width(), 120);
    // The growing label keeps the lines that the 50 high box of the clamped one has no room for.
    EXPECT_GT(tall->lineCount(), clamp->lineCount());
    EXPECT_EQ(tall->height(), static_cast<int>(std::ceil(tall->printedSize().y)));

    TextWidget* shrink = label(words);
    shrink->setOverflow(TextOverflow::Shrink);
    shrink->setSize(120, 50);
    EXPECT_LT(shrink->printedFontSize(), 20.f);
    EXPECT_LE(shrink->printedSize().y, 50.f);
    shrink->setMaxLines(1);
    EXPECT_EQ(shrink->lineCount(), 1);
    EXPECT_LE(shrink->printedSize().x, 120.f);
}

TEST_F(Labels, DrawnGlyphsCarryTheirRunColours) {
    TextWidget* t = label("ab[00F4FF]cd[-]e");
    // Set after the text, so the runs must pick up the new base colour and its alpha, not the ones
    // from setText().
    t->setColour(Colour(1.f, 1.f, 1.f, 0.5f));
    const UiDrawList& dl = ui->buildDrawList();
    // Five letters give five quads; the codes draw nothing. The loop below relies on this count.
    ASSERT_EQ(dl.quads.size(), 5u);
    const Colour cyan = hex(0x00F4FF, 0.5f);
    const std::vector<bool> coded = {false, false, true, true, false};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_NEAR(glm::distance(dl.quads[i].colour, coded[i] ? cyan : t->colour()), 0.f, 1e-6f) << i;
        EXPECT_TRUE(ui->font()->owns(dl.quads[i].tex));
    }
    // Glyphs run left to right along one baseline.
    EXPECT_LT(dl.quads[0].pos[0].x, dl.quads[4].pos[0].x);
}

TEST_F(Labels, AlignmentPlacesLinesInTheWidget) {
    struct Case {
        TextAlign align;
        float minX;  // expected left edge of the text, relative to the widget's left edge
    };
    // The expected left edges are 0, 100 and 200 in a 200 wide widget. The 8 pixel tolerance
    // covers the width of the narrow "I", which shifts the centred text by half of it and the
    // right-aligned text by all of it.
    for (TextAlign a : {TextAlign::Left, TextAlign::Centre, TextAlign::Right}) {
        TextWidget* t = label("I");
        t->setOverflow(TextOverflow::Clamp);
        t->setSize(200, 40);
        t->setAlign(a);
        const UiDrawList& dl = ui->buildDrawList();
        const float left = dl.quads.back().pos[0].x - 300.f;  // widget spans 300..500 pixels
        const float expected = a == TextAlign::Left ? 0.f : a == TextAlign::Centre ? 100.f : 200.f;
        EXPECT_NEAR(left, expected, 8.f) << static_cast<int>(a);
        // Removes the label so that the next pass finds its own glyph at the back of the draw
        // list.
        w.destroyNow(t->node());
    }
}

TEST_F(Labels, SizesNoLongerShownAreDroppedAfterAWhile) {
    TextWidget* t = label("POP");
    t->setFontSize(80);
    // Counted before this label is first drawn, so its own sheets come on top.
    const size_t before = ui->font()->sheetCount();
    // A scale tween passes through many pixel sizes, each rasterised once.
    for (int i = 1; i <= 40; ++i) {
        t->node()->setLocalScale(vec3(static_cast<float>(i) / 40.f));
        ui->buildDrawList();
    }
    // Font size 80 times i/40 gives 2, 4, up to 80 pixels, 40 sizes in all. The bound of 30 leaves
    // room for some of them not adding a sheet.
    EXPECT_GE(ui->font()->sheetCount(), before + 30);
    // The scale now rests at 1, so the smaller sizes go unused for one round more than
    // kGlyphSheetRounds.
    for (uint64_t i = 0; i <= Ui::kGlyphSheetRounds; ++i) ui->buildDrawList();
    EXPECT_LE(ui->font()->sheetCount(), before + 1) << "only the size still shown is kept";
    EXPECT_EQ(ui->buildDrawList().quads.size(), 3u);
}

}  // namespace
}  // namespace eng::test
