#pragma once
// A stick sized in inches from the screen's dots per inch and drawn with two screen-space pictures (base and
// knob). It reads the touches (phones) or the mouse (desktop) itself and publishes a direction of length
// at most 1; nothing else in the game refers to it.
#include <vector>

#include "engine/core/Comp.h"
#include "engine/core/Ref.h"
#include "engine/math/Types.h"
#include "engine/render/Canvas2D.h"

namespace eng {
class ScreenQuad;
struct Touch;
}  // namespace eng

namespace city {

class MyJoyStick : public eng::Comp {
    ENG_COMP(MyJoyStick, eng::Comp)
  public:
    /// The output direction, length 0..1.
    eng::vec2 position{0.f};
    /// The stick's centre in pixels from the bottom left.
    eng::vec2 center{0.f};
    eng::Ref<eng::ScreenQuad> imgJoyButton;
    eng::Ref<eng::Node> transJoyButton;
    eng::Ref<eng::ScreenQuad> imgJoyBack;
    /// Where a touch takes hold of the stick, pixels.
    eng::PixelRect rectCenter;
    float radius = 0.f;
    float sqrRadius = 0.f;
    float inverseRadius = 0.f;
    bool isInActiveState = false;
    /// The finger holding the stick; -1 none.
    int fingerId = -1;
    eng::vec2 centerInch{0.5f, 0.5f};
    float joyBtSizeInch = 0.15f;
    float radiusInch = 0.25f;
    std::vector<float> inchSizeList{4.f, 4.4f, 5.f};
    std::vector<float> factorList{0.7f, 0.8f, 0.9f};

    /// The factor of the first size class whose bound exceeds inch; 1 past the last.
    float getFactorByInch(float inch) const;
    /// Puts the knob at pixel (x, y), keeping its draw order.
    void setJoyButtonPos(float x, float y);
    int getFingerId() const { return fingerId; }
    void onTouchEnter(float x, float y);
    /// The knob follows (x, y) within the ring, held on its rim outside it.
    void onTouchMove(float x, float y);
    /// Lets go: the knob back at the centre, no direction.
    void onTouchExit(float x, float y);
    /// One touch of the frame: a touch beginning on the knob takes hold; the holding one moves or lets go.
    void touchBehaviour(const eng::Touch& touch);

    static void reflect(eng::Reflect<MyJoyStick>& r);
    void onStart() override;
    void onFrame() override;
    void onDisabled() override;
};

}  // namespace city
