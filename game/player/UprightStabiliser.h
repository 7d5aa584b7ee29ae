#pragma once
// Keeps a narrow vehicle upright on its own wheels. The motorbike rides on four raycast wheels in two close
// pairs, and its centre of mass lies well below the points where the wheels push, so cornering, braking and
// coasting forces would tip it onto its side or its nose (a real rider leans and shifts against that). While
// the vehicle is driven this turns its body back toward upright about its forward axis (roll) and, more
// softly, about its right axis (pitch); its heading stays free.
#include "engine/core/Comp.h"

namespace city {

class UprightStabiliser : public eng::Comp {
    ENG_COMP(UprightStabiliser, eng::Comp)
  public:
    static constexpr float kDefaultRollStiffness = 400.f;   ///< 1/s² per radian of roll
    static constexpr float kDefaultPitchStiffness = 200.f;  ///< 1/s² per radian of pitch
    static constexpr float kDefaultDamping = 40.f;          ///< 1/s against the roll and pitch rates

    float rollStiffness = kDefaultRollStiffness;
    float pitchStiffness = kDefaultPitchStiffness;
    float damping = kDefaultDamping;

    static void reflect(eng::Reflect<UprightStabiliser>& r);
    /// While the vehicle on this object is driven: an angular acceleration toward upright about its forward
    /// and right axes, damped by the rates about them.
    void onStep() override;
};

}  // namespace city
