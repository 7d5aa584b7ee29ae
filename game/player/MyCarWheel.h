#pragma once
// A simple wheel with a rigid body of its own under the vehicle's: on the floor it keeps its own velocity
// along its forward axis, losing f each step, and pushes the vehicle's body forward by its motor and, while
// steered, sideways by its cornering factor. Only templates that carry it use it.
#include "engine/core/Comp.h"
#include "engine/core/Ref.h"
#include "engine/math/Types.h"

namespace city {

class MyCarWheel : public eng::Comp {
    ENG_COMP(MyCarWheel, eng::Comp)
  public:
    eng::Ref<eng::Node> localForward;  ///< turned by the steer angle
    bool onTheFloor = false;
    float streeAngle = 0.f;  ///< degrees
    float motor = 0.f;       ///< drive force
    float friction = 0.f;    ///< cornering factor
    float f = 0.f;           ///< speed lost per step

    static void reflect(eng::Reflect<MyCarWheel>& r);
    /// Turns localForward by the steer angle.
    void onFrame() override;
    void onContactBegin(const eng::Contact&) override { onTheFloor = true; }
    void onContactEnd(const eng::Contact&) override { onTheFloor = false; }
    /// On the floor: the wheel's own velocity along its forward axis, the motor and cornering forces on the
    /// vehicle's body at the wheel.
    void onStep() override;

  private:
    eng::vec3 relativeVelocity{0.f};
    float speedVal = 0.f;
};

}  // namespace city
