#pragma once
// Top of a UI tree: a 2D space 480 units high and screenRatioWidth() wide with its origin at the screen's
// centre. Each root is drawn by its own view; its depth orders roots for drawing and for hit tests.
#include "engine/core/Comp.h"
#include "engine/math/Types.h"
#include "engine/ui/UiTypes.h"

namespace eng {

class UiRoot : public Comp {
    ENG_COMP(UiRoot, Comp)
  public:
    static constexpr float kHeight = 480.f;
    static constexpr int kDefaultDepth = 0;

    /// 480 × screen width / screen height, read live from the engine's screen.
    float screenRatioWidth() const;
    /// View depth: higher roots draw later and take touches first.
    int depth() const { return depth_; }
    void setDepth(int d) { depth_ = d; }

    /// Pixel (bottom-left origin) to this root's UI units.
    vec2 pixelToUi(vec2 px) const;
    /// UI units to pixels.
    vec2 uiToPixel(vec2 ui) const;
    /// Pixels per UI unit (screenH / 480).
    float pixelsPerUnit() const;
    /// The whole screen in UI units.
    UiRect screenRect() const;

    /// Matrix from n's local space into this root's space.
    mat4 toUi(const Node& n) const;

    /// The nearest root at or above n, or null.
    static UiRoot* of(const Node* n);

    void onEnabled() override;
    void onDisabled() override;

    static void reflect(Reflect<UiRoot>& r);

  private:
    int depth_ = kDefaultDepth;
};

}  // namespace eng
