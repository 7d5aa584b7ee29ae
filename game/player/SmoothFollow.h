#pragma once
// Puts the camera behind the pivot at a distance and an extra height that ease between the on-foot and the
// vehicle values, turning and rising with damping, and looking at the pivot.
#include "engine/core/Comp.h"
#include "engine/core/Ref.h"
#include "engine/math/Types.h"

namespace city {

class SmoothFollow : public eng::Comp {
    ENG_COMP(SmoothFollow, eng::Comp)
  public:
    static constexpr float kFootDistance = 3.5f;
    static constexpr float kCarDistance = 8.f;
    static constexpr float kFootHeight = 0.5f;
    static constexpr float kCarHeight = 1.5f;

    eng::Ref<eng::Node> target;  ///< the pivot
    float distance = 3.f;        ///< horizontal distance behind the pivot
    float height = 1.f;          ///< authoring height
    float heightDamping = 4.f;
    float rotationDamping = 3.f;
    float wantedRotationAngle = 0.f;
    float wantedHeight = 0.f;
    float currentRotationAngle = 0.f;
    float currentHeight = 0.f;
    eng::quat currentRotation{1.f, 0.f, 0.f, 0.f};
    float raduis = 0.f;      ///< distance + height at creation: the sphere the drag moves the camera on
    float tempHeight = 0.f;  ///< extra height above the pivot
    bool onChangeFlag = false;
    float onChangePercent = 0.f;
    float startDistance = 0.f;
    float targetDistance = 0.f;

    /// Extra height h, the distance moved on the sphere to match.
    void SetHeight(float h);
    /// Starts the 1-s change to the vehicle (true) or the on-foot distance and extra height.
    void OnChangeTarget(bool isCar);

    static void reflect(eng::Reflect<SmoothFollow>& r);
    void onCreate() override;
    void onLateFrame() override;
};

}  // namespace city
