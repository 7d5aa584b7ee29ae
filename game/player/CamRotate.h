#pragma once
// Moves and turns the camera pivot: it follows the player 1.5 above the feet (or copies a vehicle's camera
// point), glides on every switch of what it follows, orbits and tilts by a drag on a screen area, and turns
// toward the aimed target or along the player's path.
#include "engine/core/Comp.h"
#include "engine/core/Ref.h"
#include "engine/math/Types.h"

namespace eng {
class TapListener;
}

namespace city {

class PlayerController;
class RotateCamBtn;
class SmoothFollow;

class CamRotate : public eng::Comp {
    ENG_COMP(CamRotate, eng::Comp)
  public:
    /// Height of the pivot above the player's feet.
    static constexpr float kPivotHeight = 1.5f;
    /// Degrees either side of the pivot's forward axis in which an aimed target does not turn the camera.
    static constexpr float kAimDeadZone = 20.f;

    eng::Ref<RotateCamBtn> rotateArea;  ///< only the touch variant reads it
    eng::Ref<SmoothFollow> cam;
    eng::Ref<eng::Node> target;  ///< the pivot
    eng::Ref<PlayerController> player;
    float height = 0.f;  ///< extra camera height chosen by dragging
    eng::vec3 camPosXZ{0.f};
    eng::Ref<eng::Node> tempTarget;  ///< the player, the vehicle's camera point or the ragdoll's root bone
    bool onChangeFlag = false;       ///< a switch of what the pivot follows is gliding
    float lerpPercent = 0.f;
    bool inTheCarFlag = false;
    eng::Ref<eng::TapListener> rotateAreaBtn;
    bool isPress = false;
    bool isDrag = false;
    eng::vec2 dragDeta{0.f};
    eng::vec2 screenScale{1.f};

    /// Glides the pivot to the player's vehicle (true) or the player, and starts the camera's distance
    /// change.
    void OnChangeTarget(bool isCarFlag);
    /// The same without the pivot's glide.
    void OnChangeTartgetRightNow(bool isCarFlag);
    /// Follows the ragdoll's root bone.
    void OnChangePlayerRagdollTarget();
    /// The area's press (true) and release.
    void OnPressArea(eng::Node* obj, bool press);
    /// The area's drag, in pixels since the last frame.
    void OnDragCam(eng::Node* obj, eng::vec2 delta);
    /// The rotation step by the mouse: the right button held, the mouse axes.
    void KestuRotate();
    /// The rotation step by the area's tracked finger.
    void AndroidRotate();

    static void reflect(eng::Reflect<CamRotate>& r);
    void onCreate() override;
    void onFrame() override;
    void onLateFrame() override;

  private:
    void RotateStep();
    void MovePivot();
    void StartSwitch(bool isCarFlag);
    static void Yaw(eng::Node* n, float deg);

    eng::vec3 camTargetPosXZ{0.f};
    float targetAngle = 0.f;
    float lerpAngle = 0.f;
    eng::vec3 startLerpPos{0.f};
    eng::quat startLerpQua{1.f, 0.f, 0.f, 0.f};
};

}  // namespace city
