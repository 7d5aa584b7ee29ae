#pragma once
// What a widget writes its quads through while the draw list is built: it takes corners in the widget's
// node-local units and emits screen-pixel quads with the cascaded alpha and the panel's scissor.
#include <vector>

#include "engine/math/Types.h"
#include "engine/ui/UiTypes.h"

namespace eng {

class UiFill {
  public:
    /// Set by the builder for each widget.
    mat4 toUi{1.f};         ///< node local -> root UI units
    vec2 uiOrigin{0.f};     ///< W/2, 240: shifts UI units to the bottom-left origin
    float pxPerUnit = 1.f;  ///< screenH / 480
    float alpha = 1.f;      ///< cascaded alpha (multiplies the quad colour's alpha)
    UiScissor scissor;
    std::vector<UiQuad>* out = nullptr;

    /// A quad from four local corners (counter-clockwise from bottom left) and their UVs.
    void quad(const UiTexture* tex, const vec2 (&p)[4], const vec2 (&uv)[4], Colour c);
    /// An axis-aligned local rectangle mapped to a UV rectangle (uv.min at the bottom left corner).
    void rect(const UiTexture* tex, const UiRect& r, const UiRect& uv, Colour c);

    /// A rectangle given in screen pixels (bottom-left origin), past the widget's transform.
    void pixelRect(const UiTexture* tex, const UiRect& px, const UiRect& uv, Colour c);

    vec2 toPixel(vec2 local) const;
};

}  // namespace eng
