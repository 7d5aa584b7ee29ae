#pragma once
// The on-screen movement stick of the HUD. Its object sits at the UI space's bottom-left corner, so local
// coordinates are UI coordinates. A press outside the ring moves the ring under the finger (not past the two
// borders); the knob follows the finger within the ring, and `position` is the stick's direction, length
// 0..1.
#include "engine/core/Comp.h"
#include "engine/core/Ref.h"
#include "engine/math/Types.h"

namespace eng {
class TapListener;
class Widget;
struct TouchRecord;
}  // namespace eng

namespace city {

class MyVexuJoyStick : public eng::Comp {
    ENG_COMP(MyVexuJoyStick, eng::Comp)
  public:
    eng::Ref<eng::TapListener> joyStickAreaBtn;  ///< the touch area; its press event drives the stick
    eng::Ref<eng::Widget> insideCircle;          ///< the knob
    eng::Ref<eng::Widget> outsideCircle;         ///< the ring; its width sets the radius
    float joyStickLeftBorder = 0.f;              ///< lowest x the ring's centre may jump to
    float joyStickBottomBorder = 0.f;            ///< lowest y the ring's centre may jump to
    eng::vec2 defaultCenter{0.f};                ///< rest centre: the middle of the touch area
    eng::vec2 center{0.f};
    float sqrRadius = 0.f;
    float radius = 0.f;
    eng::vec2 position{0.f};  ///< the output, each axis -1..1, length at most 1
    eng::vec2 dir{0.f};
    bool isPressed = false;
    eng::TouchRecord* currentTouch = nullptr;  ///< the touch that pressed the stick
    eng::vec2 touchLocalPos{0.f};
    bool initFlag = false;
    bool enableFlag = true;  ///< false while the task box or the death screen is up

    /// The touch area's press handler.
    void OnBtnPress(eng::Node* obj, bool isPress);
    /// Places ring and knob.
    void SetCenter(float x, float y);
    /// Places the knob.
    void SetInsideCircle(float x, float y);
    /// A pixel position (origin bottom-left) in the stick's UI space.
    eng::vec2 ToUiSpace(eng::vec2 pixel) const;

    static void reflect(eng::Reflect<MyVexuJoyStick>& r);
    void onCreate() override;
    void onEnabled() override;
    void onFrame() override;
};

}  // namespace city
