#pragma once
// Turns a 3D model of the menu by touch or the right mouse button: yaw free, pitch within [-10, 10],
// coasting after release at 95 % per frame, and an eased return to the front while locked.
#include "engine/core/Comp.h"
#include "engine/math/Types.h"

namespace city {

class WeaponPage3DCamController : public eng::Comp {
    ENG_COMP(WeaponPage3DCamController, eng::Comp)

  public:
    eng::Ref<eng::Node> target;
    eng::Ref<eng::Node> nextTarget;
    bool changeLeftFlag = false;
    bool changeRightFlag = false;
    float speedx = 0.5f;
    float speedy = 0.5f;
    float rotationX = 0.f;
    float rotationY = 0.f;
    float preRotationX = 0.f;
    float preRotationY = 0.f;
    float sensitivityX = 1.f;
    float sensitivityY = 1.f;
    float lerpRotationX = 0.f;
    float lerpRotationY = 0.f;
    /// Coasting after a release.
    bool flag = false;
    /// Input ignored; the model eases back to the front.
    bool lockCamera = false;
    float lerpPercent = 1.f;

    /// One frame of the orbit with this frame's touch or mouse movement (tests call it directly).
    void Step(float dt, bool touchMoved, eng::vec2 touchDelta, bool touchEnded, bool rightHeld, bool rightUp,
              eng::vec2 mouseAxis);
    /// The model's rotation: a yaw about world up, then a pitch about the model's own left axis.
    void Apply(bool clampPitch = true);

    static void reflect(eng::Reflect<WeaponPage3DCamController>& r);
    void onFrame() override;

  private:
    void Coast();
};

}  // namespace city
