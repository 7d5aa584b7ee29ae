#pragma once
// A camera: perspective (vertical field of view) or orthographic (half-height `size`) with the viewport's
// aspect, a viewport rect in 0..1 from the bottom left, a depth (lower draws first), a clear mode, a culling
// mask, a main flag and an optional round clip. Views look along their node's +z with +y up.
#include "engine/core/Comp.h"
#include "engine/core/Layers.h"
#include "engine/render/Backend.h"

namespace eng {

struct ViewRay {
    vec3 origin{0.f};
    vec3 dir{0.f, 0.f, 1.f};
};

class View : public Comp {
    ENG_COMP(View, Comp)
  public:
    static void reflect(Reflect<View>& r);

    // Authored fields.
    bool orthographic = false;
    float fov = 60.f;  ///< vertical, degrees
    float size = 5.f;  ///< orthographic half-height in world units
    float nearClip = 0.3f;
    float farClip = 1000.f;
    vec4 rect{0.f, 0.f, 1.f, 1.f};  ///< x, y, w, h in screen fractions from the bottom left
    float depth = 0.f;
    ClearMode clear = ClearMode::Colour;
    Colour background{0.19f, 0.30f, 0.47f, 1.f};
    LayerMask mask = LayerMask::all();
    bool main = false;
    /// Draws only inside the circle inscribed in the viewport (a round inset); the clear still covers the
    /// whole rect, so a round inset clears depth or nothing.
    bool round = false;

    /// The first live view flagged main (in execution order), or null.
    static View* primary();
    /// Every live view, in execution order.
    static const std::vector<View*>& all();

    /// Viewport in pixels (x, y, w, h) for the engine's screen.
    vec4 pixelRect() const;
    float aspect() const;
    mat4 viewMatrix() const;
    mat4 projMatrix() const;

    /// (x, y) in 0..1 across the viewport, z = signed distance along the view's forward (negative behind).
    vec3 worldToView(vec3 p) const;
    /// Pixels from the screen's bottom left; z as in worldToView.
    vec3 worldToPixel(vec3 p) const;
    /// Inverse of worldToView: (x, y) in 0..1, z the distance along forward.
    vec3 viewToWorld(vec3 v) const;
    /// The ray through a screen pixel, starting on the near plane (parallel to forward when orthographic).
    ViewRay rayFromPixel(vec2 px) const;

    ~View() override;
    void onEnabled() override;
    void onDisabled() override;
};

}  // namespace eng
