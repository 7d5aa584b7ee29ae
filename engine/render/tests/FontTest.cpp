// Screen text drawn at the size its font was baked at must land texel for pixel: whole-pixel corners and one
// atlas texel per screen pixel, so debug text stays sharp at any pen position.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/Font.h"

namespace eng {
namespace {

TEST(FontTest, TextAtItsBakedSizeMapsOneTexelToOnePixel) {
    for (int px : {12, 16, 24}) {
        Font* f = Font::standard(px);
        ASSERT_NE(f, nullptr) << "the DejaVu font is a build dependency";
        EXPECT_EQ(f->bakedPx(), static_cast<float>(px));
        EXPECT_EQ(Font::standard(px), f) << "a size is baked once";
        ScreenBatch b;
        f->layout("Frame 16.7 ms", static_cast<float>(px), {10.3f, 200.6f}, Colour(1.f), b);
        ASSERT_GT(b.quadCount(), 5u);
        for (size_t q = 0; q < b.quadCount(); ++q) {
            const Vertex2D& bl = b.verts[q * 4];
            const Vertex2D& tr = b.verts[q * 4 + 2];
            SCOPED_TRACE(testing::Message() << px << " px, quad " << q);
            EXPECT_EQ(bl.pos.x, std::round(bl.pos.x));
            EXPECT_EQ(bl.pos.y, std::round(bl.pos.y));
            EXPECT_FLOAT_EQ((tr.pos.x - bl.pos.x) / static_cast<float>(f->atlasW()), tr.uv.x - bl.uv.x);
            EXPECT_FLOAT_EQ((tr.pos.y - bl.pos.y) / static_cast<float>(f->atlasH()), bl.uv.y - tr.uv.y);
        }
    }
}

TEST(FontTest, SizesOutsideTheRangeAreClampedNotBaked) {
    EXPECT_EQ(Font::standard(1), Font::standard(6));
    EXPECT_EQ(Font::standard(4000), Font::standard(128));
    // The largest bake still holds every glyph it is asked for.
    ScreenBatch b;
    Font::standard(128)->layout("Wg", 128.f, {0.f, 0.f}, Colour(1.f), b);
    EXPECT_EQ(b.quadCount(), 2u);
}

}  // namespace
}  // namespace eng
