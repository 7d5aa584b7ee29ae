/*
 * Paints the stock UI pictures in code and packs them into one shared atlas. Small helpers draw a
 * shape family on an AtlasPainter, whose take() yields a named SpriteSource, with nine-slice
 * borders for the stretchable ones; stockUiSprites() collects these with its one-off pictures, and
 * stockUiAtlas() builds the atlas on first use. Coordinates are pixels with y growing downwards,
 * so a larger y is lower in the picture. Shapes are layered in call order, shadows and rims first
 * and details last, so reordering the calls changes the result.
 */
#include "engine/ui/StockAtlas.h"

#include <cmath>
#include <mutex>
#include <string>

#include "engine/math/Math.h"
#include "engine/ui/AtlasPainter.h"

namespace eng {

namespace {

// Splits 0xRRGGBB into channels from 0 to 1: 0xffb74d gives 1, 183/255 (about 0.72) and 77/255
// (about 0.30). Alpha is passed apart because the number has no room for it here.
Colour rgb(int hex, float a = 1.f) {
    return Colour(static_cast<float>((hex >> 16) & 255) / 255.f, static_cast<float>((hex >> 8) & 255) / 255.f,
                  static_cast<float>(hex & 255) / 255.f, a);
}

const Colour kWhite{1.f};
const Colour kInk = rgb(0x20242c);
const Colour kShadow = rgb(0x000000, 0.35f);

/// A sliced button face: rounded, lit from the top, with a darker rim.
SpriteSource face(const char* name, int top, int bottom) {
    AtlasPainter p(96, 48);
    p.roundRect(0, 2, 96, 48, 16, kShadow);
    // The body ends at row 45 and the shadow at 48, so three rows of shadow show beneath the
    // button.
    p.roundRect(0, 0, 96, 45, 16, rgb(bottom));
    p.roundRect(3, 3, 93, 42, 13, rgb(top), rgb(bottom));
    // The gloss ends at row 16, within the 20-pixel top border, so it keeps its height when the
    // face is stretched.
    p.roundRect(8, 5, 88, 16, 6, Colour(1.f, 1.f, 1.f, 0.25f));
    // The borders must cover the corner radius of 16, or slicing would stretch the rounding. They
    // leave a middle of 56 by 8 pixels to stretch.
    return p.take(name, 20, 20, 20, 20);
}

SpriteSource panel(const char* name, int fill, float alpha) {
    AtlasPainter p(64, 64);
    p.roundRect(0, 0, 64, 64, 18, rgb(0x0b0f18, alpha));
    // The radius drops by the same 3 pixels as the inset, which keeps the rim equally wide around
    // the corners. The alpha argument scales both layers, so the rim fades along with the inside.
    p.roundRect(3, 3, 61, 61, 15, rgb(fill, alpha), rgb(fill, alpha * 0.85f));
    return p.take(name, 22, 22, 22, 22);
}

SpriteSource bar(const char* name, int top, int bottom) {
    AtlasPainter p(64, 24);
    p.roundRect(0, 0, 64, 24, 10, rgb(top), rgb(bottom));
    // Borders of 11 just cover the radius of 10 and leave 2 of the 24 rows to stretch. A bar drawn
    // lower than 22 units has its top and bottom borders shrunk by the sliced drawing.
    return p.take(name, 11, 11, 11, 11);
}

// Ten corners 36 degrees apart, even ones at r0 and odd ones at r1. The first is straight above
// the centre, and the rest follow clockwise because y is subtracted while it grows downwards.
std::vector<vec2> starPoints(float cx, float cy, float r0, float r1) {
    std::vector<vec2> pts;
    for (int i = 0; i < 10; ++i) {
        const float a = static_cast<float>(i) * 36.f * kDeg2Rad;
        const float r = (i % 2) ? r1 : r0;
        pts.emplace_back(cx + std::sin(a) * r, cy - std::cos(a) * r);
    }
    return pts;
}

SpriteSource star(const char* name, Colour fill, Colour rim) {
    AtlasPainter p(64, 64);
    // The centre sits at 34, not 32, because a five-pointed star reaches further up than down:
    // with radius 31 it spans rows 3 to about 59. The smaller star on top leaves this one visible
    // as a rim.
    p.polygon(starPoints(32, 34, 31, 13), rim);
    p.polygon(starPoints(32, 34, 26, 10.5f), fill);
    return p.take(name);
}

SpriteSource iconDisc(const char* name, Colour back, const std::string& label, Colour ink, float px = 34.f) {
    AtlasPainter p(64, 64);
    // One pixel lower and one pixel larger than the disc, so the shadow shows mostly below; its
    // lowest point, 63, still fits the 64-pixel picture.
    p.circle(32, 33, 30, kShadow);
    p.circle(32, 32, 29, back);
    p.ring(32, 32, 26, 29, Colour(1.f, 1.f, 1.f, 0.35f));
    p.text(label, 32, 32, px, ink);
    return p.take(name);
}

SpriteSource badge(const char* name, int colour, const char* word) {
    AtlasPainter p(192, 64);
    p.roundRect(0, 4, 192, 64, 24, kShadow);
    // The 0.7 scale and the added 0.3 of alpha sum to 1, so the darker shade stays opaque. The car
    // and gun shades below pair their factors the same way.
    p.roundRect(0, 0, 192, 60, 24, rgb(colour), rgb(colour) * 0.7f + Colour(0, 0, 0, 0.3f));
    p.text(word, 96, 30, 34, kWhite);
    return p.take(name);
}

SpriteSource digit(const std::string& name) {
    // The name is also the text drawn. Names of two characters or more get a 64-pixel picture
    // instead of 40, and the text is centred on whichever width was chosen.
    AtlasPainter p(name.size() > 1 ? 64 : 40, 56);
    p.text(name, static_cast<float>(p.width()) * 0.5f, 29, 50, kShadow);
    p.text(name, static_cast<float>(p.width()) * 0.5f, 27, 50, kWhite);
    return p.take(name);
}

/// A side view of a car: body, cabin and two wheels, scaled into w x h.
void carShape(AtlasPainter& p, float w, float h, Colour body, float cabin, float low) {
    // low works as a flag: any nonzero value starts the body further down. At a height of 126 the
    // body's top is row 44.1 instead of 31.5.
    const float y = h * (low ? 0.35f : 0.25f);
    p.roundRect(w * 0.03f, y, w * 0.97f, h * 0.78f, h * 0.15f, body, body * 0.75f + Colour(0, 0, 0, 0.25f));
    // cabin is the width of the cabin's base as a fraction of w: 0.5 at width 234 runs from 58.5
    // to 175.5. The base goes 2 pixels into the body so that no gap shows between them.
    p.polygon({{w * (0.5f - cabin * 0.5f), y + 2},
               {w * (0.5f - cabin * 0.35f), h * 0.05f},
               {w * (0.5f + cabin * 0.3f), h * 0.05f},
               {w * (0.5f + cabin * 0.5f), y + 2}},
              body * 0.9f + Colour(0, 0, 0, 0.1f));
    // The window uses smaller fractions than the cabin, which leaves a frame around it, and stops
    // at the body's top edge.
    p.polygon({{w * (0.5f - cabin * 0.4f), y},
               {w * (0.5f - cabin * 0.3f), h * 0.1f},
               {w * (0.5f + cabin * 0.25f), h * 0.1f},
               {w * (0.5f + cabin * 0.4f), y}},
              rgb(0x9fd3ff));
    for (float cx : {w * 0.24f, w * 0.76f}) {
        // Wheels are centred on the body's lower edge and reach 0.98 of the height, so they stay
        // inside the picture.
        p.circle(cx, h * 0.78f, h * 0.2f, kInk);
        p.circle(cx, h * 0.78f, h * 0.09f, rgb(0xb0b0b0));
    }
}

SpriteSource car(const std::string& name, int w, int h, int colour, float cabin, bool low) {
    AtlasPainter p(w, h);
    carShape(p, static_cast<float>(w), static_cast<float>(h), rgb(colour), cabin, low ? 1.f : 0.f);
    return p.take(name);
}

/// A side view of a gun: barrel, body and grip.
SpriteSource gun(const std::string& name, int w, int h, int colour, bool rifle) {
    AtlasPainter p(w, h);
    const float W = static_cast<float>(w), H = static_cast<float>(h);
    const Colour c = rgb(colour), dark = rgb(colour) * 0.6f + Colour(0, 0, 0, 0.4f);
    p.roundRect(W * 0.05f, H * 0.2f, W * 0.95f, H * 0.42f, H * 0.06f, c, dark);
    // The grip starts at 0.4 of the height, inside the body that ends at 0.42, so the two join. A
    // rifle's grip is narrower than a pistol's.
    p.polygon({{W * (rifle ? 0.55f : 0.45f), H * 0.4f},
               {W * (rifle ? 0.68f : 0.75f), H * 0.4f},
               {W * (rifle ? 0.64f : 0.7f), H * 0.95f},
               {W * (rifle ? 0.52f : 0.4f), H * 0.95f}},
              dark);
    if (rifle) {
        p.polygon({{W * 0.02f, H * 0.3f}, {W * 0.2f, H * 0.3f}, {W * 0.2f, H * 0.7f}, {W * 0.02f, H * 0.8f}},
                  dark);
        // Starts exactly where the body ends, at 0.42 of the height, so it hangs from it without a
        // gap.
        p.roundRect(W * 0.35f, H * 0.42f, W * 0.45f, H * 0.85f, 3, c);
    }
    p.roundRect(W * 0.1f, H * 0.24f, W * 0.9f, H * 0.28f, 2, Colour(1.f, 1.f, 1.f, 0.35f));
    return p.take(name);
}

SpriteSource coins(const char* name, int w, int h, bool free) {
    AtlasPainter p(w, h);
    const float W = static_cast<float>(w), H = static_cast<float>(h);
    for (int i = 0; i < 3; ++i) {
        // Each coin sits 0.2 of the width further right and 3 pixels higher, and covers part of
        // the one before. At 108 by 60 the centres are 32.4, 54 and 75.6 with a radius of 22.8.
        const float cx = W * (0.3f + 0.2f * static_cast<float>(i)),
                    cy = H * 0.55f - static_cast<float>(i) * 3.f;
        p.circle(cx, cy, H * 0.38f, rgb(0xb07a10));
        p.circle(cx, cy, H * 0.32f, rgb(0xffd54a));
        p.text("G", cx, cy, H * 0.4f, rgb(0xb07a10));
    }
    if (free) {
        // Drawn after the coins so that the banner covers their lower part.
        p.roundRect(W * 0.1f, H * 0.62f, W * 0.9f, H * 0.98f, 6, rgb(0xe53935));
        p.text("FREE", W * 0.5f, H * 0.8f, H * 0.3f, kWhite);
    }
    return p.take(name);
}

SpriteSource bills(const char* name, int w, int h) {
    AtlasPainter p(w, h);
    const float W = static_cast<float>(w), H = static_cast<float>(h);
    for (int i = 0; i < 3; ++i) {
        // The offset is in pixels while the notes scale with the picture, so a much smaller
        // picture could push the last note over the edge. At 108 by 66 that note ends at about
        // 96.4 by 57.5.
        const float o = static_cast<float>(i) * 5.f;
        p.roundRect(W * 0.08f + o, H * 0.2f + o, W * 0.8f + o, H * 0.72f + o, 4, rgb(0x2e7d32),
                    rgb(0x1b5e20));
        p.ring(W * 0.44f + o, H * 0.46f + o, H * 0.1f, H * 0.15f, rgb(0xa5d6a7));
    }
    // Placed by eye near the centre of the front note, which is shifted by 10 pixels.
    p.text("$", W * 0.54f, H * 0.6f, H * 0.35f, rgb(0xe8f5e9));
    return p.take(name);
}

SpriteSource arrow(const char* name, bool left) {
    AtlasPainter p(64, 64);
    std::vector<vec2> pts = {{44, 8}, {14, 32}, {44, 56}, {44, 42}, {56, 42}, {56, 22}, {44, 22}};
    if (!left)
        for (vec2& v : pts) v.x = 64.f - v.x;
    p.polygon(pts, kWhite);
    return p.take(name);
}

}  // namespace

// Returns the sprites in a fixed order with fixed pixels, so repeated calls describe the same set.
// Names are the lookup keys and must stay unique, counting upper and lower case as different.
std::vector<SpriteSource> stockUiSprites() {
    std::vector<SpriteSource> out;
    {
        AtlasPainter p(4, 4);
        p.roundRect(0, 0, 4, 4, 0, kWhite);
        out.push_back(p.take("white"));
    }
    // Button faces and panels (sliced).
    out.push_back(face("play", 0x7ed957, 0x2e9d3a));
    out.push_back(face("huidu", 0xbdbdbd, 0x757575));
    out.push_back(face("equip", 0x64b5f6, 0x1565c0));
    out.push_back(face("upgrate", 0xffb74d, 0xe65100));
    out.push_back(face("btn_round", 0xffffff, 0xcfd8dc));
    out.push_back(panel("panel", 0x2b3547, 0.95f));
    out.push_back(panel("panel_dark", 0x11151d, 0.85f));
    out.push_back(bar("bar_back", 0x1c222c, 0x2a313d));
    out.push_back(bar("bar_fill", 0x9ccc65, 0x43a047));
    out.push_back(bar("health_fill", 0xff7043, 0xc62828));
    {
        AtlasPainter p(256, 144);
        p.roundRect(0, 0, 256, 144, 0, rgb(0x1a237e), rgb(0xff8a65));
        float x = 0;
        for (int i = 0; x < 256.f; ++i) {
            // Sizes come from remainders of the index, so the skyline looks varied yet is
            // identical on every run. Widths fall in 14 to 36 and heights in 30 to 99: the first
            // building is 14 by 30, the second 28 by 83. The loop stops on position, not count,
            // and the tenth building ends at 259, past the picture's edge at 256.
            const float w = 14.f + static_cast<float>((i * 37) % 23),
                        h = 30.f + static_cast<float>((i * 53) % 70);
            p.roundRect(x, 144.f - h, x + w, 144, 0, rgb(0x101424));
            x += w + 2.f;
        }
        // The title is a label of the loading scene, drawn sharp at the screen's own size.
        out.push_back(p.take("splash"));
    }
    // Badges, marks and currency.
    out.push_back(badge("bad", 0x8d6e63, "BAD"));
    out.push_back(badge("good", 0x43a047, "GOOD"));
    out.push_back(badge("excellent", 0x1e88e5, "EXCELLENT"));
    out.push_back(badge("perfect", 0xfdd835, "PERFECT"));
    // "G" and "gold" are the same picture under two names, as are "$" and "cash"; a change to one
    // needs the same change to its twin.
    out.push_back(iconDisc("G", rgb(0xffc107), "G", rgb(0x8d5a00)));
    out.push_back(iconDisc("$", rgb(0x43a047), "$", kWhite));
    out.push_back(iconDisc("gold", rgb(0xffc107), "G", rgb(0x8d5a00)));
    out.push_back(iconDisc("cash", rgb(0x43a047), "$", kWhite));
    out.push_back(star("star", rgb(0xffd740), rgb(0xb8860b)));
    out.push_back(star("star_empty", rgb(0x424242), rgb(0x212121)));
    out.push_back(star("police_star", rgb(0x42a5f5), rgb(0x0d47a1)));
    {
        AtlasPainter p(64, 64);
        p.circle(20, 24, 15, rgb(0xe53935));
        p.circle(44, 24, 15, rgb(0xe53935));
        p.polygon({{6, 30}, {58, 30}, {32, 58}}, rgb(0xe53935));
        out.push_back(p.take("heart"));
    }
    // Each whole number from 0 to 20 is one sprite named by its decimal text, so a number in that
    // range needs no assembling from single digits.
    for (int i = 0; i <= 20; ++i) out.push_back(digit(std::to_string(i)));
    // Stick and HUD icons.
    {
        AtlasPainter p(128, 128);
        p.ring(64, 64, 56, 63, Colour(1.f, 1.f, 1.f, 0.7f));
        // Shares the radius 56 with the ring's inner edge, so the faint inside meets the bright
        // rim.
        p.circle(64, 64, 56, Colour(1.f, 1.f, 1.f, 0.12f));
        out.push_back(p.take("stick_ring"));
    }
    {
        AtlasPainter p(64, 64);
        p.circle(32, 32, 30, Colour(1.f, 1.f, 1.f, 0.85f));
        p.circle(32, 30, 22, Colour(1.f, 1.f, 1.f, 0.5f));
        out.push_back(p.take("stick_knob"));
    }
    {
        AtlasPainter p(64, 64);
        p.circle(32, 33, 30, kShadow);
        p.circle(32, 32, 29, rgb(0xef6c00));
        for (int k = 0; k < 4; ++k) {
            // Finger centres are 18, 27.5, 37 and 46.5. Each finger is 9 wide, leaving half a
            // pixel between neighbours, and the palm drawn next covers their lower ends.
            const float x = 18.f + 9.5f * static_cast<float>(k);
            p.roundRect(x - 4.5f, 16, x + 4.5f, 34, 4.5f, rgb(0xffe0b2));
        }
        p.roundRect(13, 26, 51, 48, 8, rgb(0xffe0b2), rgb(0xffcc80));
        p.roundRect(10, 30, 24, 40, 5, rgb(0xffcc80));
        out.push_back(p.take("fist"));
    }
    {
        AtlasPainter p(64, 64);
        p.ring(32, 32, 18, 22, rgb(0xff5252));
        for (int k = 0; k < 4; ++k) {
            // One tick per quarter turn, from radius 10 to 30, so each crosses the ring at 18 to
            // 22. The first runs straight up from (32, 22) to (32, 2).
            const float a = static_cast<float>(k) * 90.f * kDeg2Rad;
            p.line({32 + std::sin(a) * 10, 32 - std::cos(a) * 10},
                   {32 + std::sin(a) * 30, 32 - std::cos(a) * 30}, 4, rgb(0xff5252));
        }
        out.push_back(p.take("crosshair"));
    }
    out.push_back(iconDisc("reload", rgb(0x546e7a), "R", kWhite));
    out.push_back(arrow("arrow_l", true));
    out.push_back(arrow("arrow_r", false));
    out.push_back(iconDisc("door", rgb(0x5d4037), "\xe2\x87\xa5", kWhite));
    {
        AtlasPainter p(64, 96);
        p.roundRect(4, 4, 60, 92, 10, rgb(0x66bb6a), rgb(0x2e7d32));
        for (int k = 0; k < 4; ++k)
            p.roundRect(12, 16.f + 18.f * static_cast<float>(k), 52, 24.f + 18.f * static_cast<float>(k), 3,
                        kShadow);
        out.push_back(p.take("pedal_acc"));
    }
    {
        AtlasPainter p(96, 64);
        p.roundRect(4, 4, 92, 60, 10, rgb(0xef5350), rgb(0xb71c1c));
        p.roundRect(14, 26, 82, 38, 4, kShadow);
        out.push_back(p.take("pedal_brake"));
    }
    out.push_back(arrow("steer_l", true));
    out.push_back(arrow("steer_r", false));
    {
        AtlasPainter p(64, 64);
        p.circle(32, 32, 29, Colour(0.f, 0.f, 0.f, 0.5f));
        p.roundRect(20, 18, 28, 46, 2, kWhite);
        p.roundRect(36, 18, 44, 46, 2, kWhite);
        out.push_back(p.take("pause"));
    }
    {
        AtlasPainter p(64, 64);
        p.polygon({{6, 12}, {24, 6}, {40, 12}, {58, 6}, {58, 52}, {40, 58}, {24, 52}, {6, 58}},
                  rgb(0xc5e1a5));
        // The fold lines end on the outline's corners at x = 24 and x = 40, so they must move
        // together with the polygon.
        p.line({24, 6}, {24, 52}, 2, rgb(0x689f38));
        p.line({40, 12}, {40, 58}, 2, rgb(0x689f38));
        out.push_back(p.take("map"));
    }
    // Map and target markers.
    auto marker = [&](const char* name, int colour) {
        AtlasPainter p(48, 64);
        p.circle(24, 22, 20, rgb(colour));
        // The triangle's base is 32 wide at row 30, where the circle is about 36.7 wide. Its upper
        // corners are therefore hidden in the circle, and the two shapes read as one pin with its
        // tip at row 62.
        p.polygon({{8, 30}, {40, 30}, {24, 62}}, rgb(colour));
        p.circle(24, 22, 8, kWhite);
        out.push_back(p.take(name));
    };
    marker("marker_enemy", 0xe53935);
    marker("marker_target", 0xfdd835);
    marker("marker_car", 0x1e88e5);
    {
        AtlasPainter p(48, 48);
        // The point at (24, 34) cuts a notch between the two tails. Unrotated, the arrow points
        // up.
        p.polygon({{24, 2}, {44, 44}, {24, 34}, {4, 44}}, rgb(0x00e5ff));
        out.push_back(p.take("arrow_player"));
    }
    {
        AtlasPainter p(64, 80);
        p.roundRect(24, 2, 38, 44, 7, rgb(0xffe0b2));
        p.roundRect(14, 34, 52, 78, 12, rgb(0xffe0b2), rgb(0xffcc80));
        out.push_back(p.take("finger"));
    }
    {
        AtlasPainter p(64, 64);
        p.ring(32, 24, 12, 18, rgb(0xbdbdbd));
        // Drawn over the ring from row 26 down, so the ring's upper part is left showing as the
        // shackle.
        p.roundRect(10, 26, 54, 60, 6, rgb(0xffca28), rgb(0xf57f17));
        p.circle(32, 40, 5, kInk);
        out.push_back(p.take("lock"));
    }
    {
        AtlasPainter p(24, 24);
        p.circle(12, 12, 11, rgb(0xff1744));
        out.push_back(p.take("dot_red"));
    }
    {
        AtlasPainter p(64, 32);
        p.roundRect(0, 0, 64, 32, 10, rgb(0xff1744));
        p.text("NEW", 32, 16, 20, kWhite);
        out.push_back(p.take("mark_new"));
    }
    {
        AtlasPainter p(128, 64);
        p.roundRect(2, 2, 126, 62, 10, rgb(0x43a047, 0.9f));
        p.roundRect(7, 7, 121, 57, 7, rgb(0x2e7d32));
        p.text("EQUIPPED", 64, 32, 20, kWhite);
        out.push_back(p.take("stamp_equipped"));
    }
    out.push_back(iconDisc("home", rgb(0x1e88e5), "\xe2\x8c\x82", kWhite, 40));
    {
        AtlasPainter p(64, 64);
        p.circle(32, 32, 29, rgb(0x78909c));
        p.line({22, 12}, {22, 54}, 4, kWhite);
        p.polygon({{22, 12}, {48, 20}, {22, 30}}, rgb(0xff5252));
        out.push_back(p.take("giveup"));
    }
    {
        AtlasPainter p(64, 48);
        p.roundRect(4, 10, 44, 40, 6, kWhite);
        p.polygon({{44, 20}, {60, 10}, {60, 40}, {44, 30}}, kWhite);
        out.push_back(p.take("vedio"));
    }
    out.push_back(coins("jinbi1", 108, 60, false));
    out.push_back(coins("free-jinbi", 96, 64, true));
    out.push_back(bills("meiyuan2", 108, 66));
    {
        AtlasPainter p(62, 62);
        p.roundRect(2, 8, 60, 60, 8, kWhite, rgb(0xe0e0e0));
        p.roundRect(22, 2, 40, 10, 3, rgb(0x9e9e9e));
        // Both bars of the cross are 34 by 10 pixels and share the centre (31, 35).
        p.roundRect(26, 18, 36, 52, 2, rgb(0xe53935));
        p.roundRect(14, 30, 48, 40, 2, rgb(0xe53935));
        out.push_back(p.take("doctor"));
    }
    {
        AtlasPainter p(108, 66);
        p.line({20, 50}, {80, 18}, 12, rgb(0x90a4ae));
        p.ring(84, 16, 6, 16, rgb(0x90a4ae));
        p.circle(20, 50, 9, rgb(0x607d8b));
        out.push_back(p.take("car-tool"));
    }
    auto rounds = [&](const char* name, int w, int h, int n) {
        AtlasPainter p(w, h);
        // Splits the width into n equal slots with one round in the middle of each. Width 80 with
        // 4 rounds gives slots of 20, centres at 10, 30, 50 and 70, and rounds 12 wide.
        const float step = static_cast<float>(w) / static_cast<float>(n);
        for (int i = 0; i < n; ++i) {
            const float x = step * (static_cast<float>(i) + 0.5f);
            p.roundRect(x - step * 0.3f, static_cast<float>(h) * 0.35f, x + step * 0.3f,
                        static_cast<float>(h) * 0.95f, 2, rgb(0xffb300), rgb(0xbf7a00));
            p.circle(x, static_cast<float>(h) * 0.35f, step * 0.3f, rgb(0xbcaaa4));
        }
        out.push_back(p.take(name));
    };
    rounds("sq-zidan", 80, 50, 4);
    rounds("jq-zidan", 90, 50, 6);
    // Item pictures: guns, cars and the prizes.
    out.push_back(gun("pistol_boss", 167, 102, 0xffc107, false));
    out.push_back(gun("rifle-MR37", 413, 139, 0xffc107, true));
    out.push_back(car("mashaladi", 234, 126, 0xd50000, 0.45f, true));
    // Shared by both loops below: the "hg" guns use all six colours and the "mg" guns the first
    // five, so neither count may grow past this table.
    const int gunColours[6] = {0x607d8b, 0x455a64, 0x8d6e63, 0x37474f, 0x795548, 0xffc107};
    for (int i = 0; i < 6; ++i) out.push_back(gun("hg" + std::to_string(i), 167, 102, gunColours[i], false));
    for (int i = 0; i < 5; ++i) out.push_back(gun("mg" + std::to_string(i), 240, 96, gunColours[i], true));
    const int carColours[5] = {0x1e88e5, 0xfdd835, 0x43a047, 0x8e24aa, 0xff6d00};
    // Read in step with carColours, one entry per car; index 3 is the one drawn with the low body.
    const float cabins[5] = {0.55f, 0.5f, 0.6f, 0.45f, 0.35f};
    for (int i = 0; i < 5; ++i)
        out.push_back(car("car" + std::to_string(i), 234, 126, carColours[i], cabins[i], i == 3));
    // Traffic kinds for the map: sedan, taxi, van, sports car, truck.
    const int trafficColours[5] = {0x90caf9, 0xffeb3b, 0xeeeeee, 0xe53935, 0x8d6e63};
    const float trafficCabins[5] = {0.5f, 0.5f, 0.8f, 0.4f, 0.3f};
    for (int i = 0; i < 5; ++i)
        out.push_back(car("Car" + std::to_string(i), 96, 48, trafficColours[i], trafficCabins[i], i == 3));
    return out;
}

// The first call paints and packs everything, and threads arriving meanwhile wait in call_once for
// the result. A null from a failed build is kept as well, so later calls return null without
// trying again. Callers share ownership of one read-only atlas.
std::shared_ptr<const SpriteAtlas> stockUiAtlas() {
    static std::once_flag once;
    static std::shared_ptr<const SpriteAtlas> atlas;
    std::call_once(once, [] { atlas = SpriteAtlas::build(kStockAtlasName, stockUiSprites()); });
    return atlas;
}

}  // namespace eng
