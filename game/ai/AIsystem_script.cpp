#include "game/ai/AIsystem_script.h"

#include "engine/core/Fields.h"
#include "engine/physics/Body.h"
#include "engine/physics/Shape.h"
#include "game/ai/AICarMotor.h"
#include "game/player/VechicleController.h"

namespace city {

ENG_REGISTER(AIsystem_script)

void AIsystem_script::reflect(eng::Reflect<AIsystem_script>& r) {
    r.field("CARINDEX", &AIsystem_script::CARINDEX)
        .field("policeFlag", &AIsystem_script::policeFlag)
        .field("motor", &AIsystem_script::motor)
        .field("insideNPC", &AIsystem_script::insideNPC)
        .field("carInsideObj", &AIsystem_script::carInsideObj)
        .field("insiceNPCSeatPos", &AIsystem_script::insiceNPCSeatPos)
        .field("robCarNpcAnima", &AIsystem_script::robCarNpcAnima)
        .field("topCollider", &AIsystem_script::topCollider)
        .field("leftSideRayPos", &AIsystem_script::leftSideRayPos)
        .field("carCtl", &AIsystem_script::carCtl)
        .field("MaxSpeed", &AIsystem_script::MaxSpeed);
}

void AIsystem_script::onCreate() {
    if (!carCtl) carCtl = node()->find<VechicleController>();
    if (!motor) motor = node()->find<AICarMotor>();
    SetDefaultValStart();
}

void AIsystem_script::SetDefaultValStart() {
    body_ = node()->find<eng::Body>();
}

void AIsystem_script::ResetCar() {
    // placeholder: the traffic driver's per-life reset (brake, obstacle and crossing state).
    isbrake = false;
    obstacleFlag = false;
}

void AIsystem_script::SetTarget() {
    // placeholder: steering towards CurrentTarget along the lane comes with the traffic.
}

void AIsystem_script::SendRay() {
    // placeholder: the two forward obstacle rays, the car alarm and the dodge warning.
}

}  // namespace city
