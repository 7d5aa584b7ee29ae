#pragma once
// Draws procedural sprites into an RGBA buffer with anti-aliased shapes: rounded rectangles with vertical
// gradients, circles, rings, polygons and text. Coordinates are pixels with y down (row 0 at the top).
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Types.h"
#include "engine/ui/SpriteAtlas.h"

namespace eng {

class AtlasPainter {
  public:
    AtlasPainter(int w, int h);

    int width() const { return w_; }
    int height() const { return h_; }
    /// Rounded rectangle from top colour to bottom colour.
    void roundRect(float x0, float y0, float x1, float y1, float radius, Colour top, Colour bottom);
    void roundRect(float x0, float y0, float x1, float y1, float radius, Colour c) {
        roundRect(x0, y0, x1, y1, radius, c, c);
    }
    void circle(float cx, float cy, float r, Colour c);
    /// Annulus between r0 and r1.
    void ring(float cx, float cy, float r0, float r1, Colour c);
    /// Filled polygon (any winding; even-odd rule).
    void polygon(const std::vector<vec2>& pts, Colour c);
    /// A thick line segment with round ends.
    void line(vec2 a, vec2 b, float thickness, Colour c);
    /// Text centred on (cx, cy) at px pixels in DejaVu Sans Bold; nothing when the font is missing.
    void text(std::string_view s, float cx, float cy, float px, Colour c);

    /// The finished sprite.
    SpriteSource take(std::string name, int borderLeft = 0, int borderBottom = 0, int borderRight = 0,
                      int borderTop = 0);

  private:
    void blend(int x, int y, Colour c, float coverage);
    template <class Cov>
    void shade(float x0, float y0, float x1, float y1, Cov&& coverage, Colour c);

    int w_;
    int h_;
    std::vector<float> px_;  // straight RGBA floats
};

}  // namespace eng
