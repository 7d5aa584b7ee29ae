/*
 * Holds the field registration and teleporting shared by the vehicles. onCreate caches the physics
 * body, and both TeleportTo overloads use that cache to move the node and body together and stop
 * all motion. When no body was found, only the node moves.
 */
#include "game/player/VechicleController.h"

#include "engine/core/Fields.h"
#include "engine/physics/Body.h"
#include "game/ai/AIsystem_script.h"
#include "game/player/HealthController.h"

namespace city {

ENG_REGISTER(VechicleController)

void VechicleController::reflect(eng::Reflect<VechicleController>& r) {
    r.field("motorFlag", &VechicleController::motorFlag)
        .field("targetMotorFlag", &VechicleController::targetMotorFlag)
        .field("carType", &VechicleController::carType)
        .field("maxSpeed", &VechicleController::maxSpeed)
        .field("brakeForce", &VechicleController::brakeForce)
        .field("maxSteerAngle", &VechicleController::maxSteerAngle)
        .field("maxSpeedSteerAngle", &VechicleController::maxSpeedSteerAngle)
        .field("body", &VechicleController::body)
        .field("getOnPoint", &VechicleController::getOnPoint)
        .field("camLookTra", &VechicleController::camLookTra)
        .field("particleRoot", &VechicleController::particleRoot)
        .field("carHealth", &VechicleController::carHealth)
        .field("AICarCtl", &VechicleController::AICarCtl)
        .field("policeFlag", &VechicleController::policeFlag);
}

void VechicleController::onCreate() {
    m_rigidbody = node()->find<eng::Body>();
}

void VechicleController::TeleportTo(eng::vec3 pos, eng::vec3 eulerAngles) {
    node()->setPos(pos);
    node()->setEuler(eulerAngles);
    if (eng::Body* b = m_rigidbody.get()) {
        // Linear and angular speed are both cleared so the vehicle does not carry its old motion
        // into the new place.
        b->setVelocity(eng::vec3(0.f));
        b->setAngularVelocityRad(eng::vec3(0.f));
        // The rotation is read back from the node, so setEuler has to come first for the body to
        // get the new orientation.
        b->teleport(pos, node()->rot());
    }
}

// Sets no rotation on the node, unlike the overload that takes Euler angles.
void VechicleController::TeleportTo(eng::vec3 pos) {
    node()->setPos(pos);
    if (eng::Body* b = m_rigidbody.get()) {
        b->setVelocity(eng::vec3(0.f));
        b->setAngularVelocityRad(eng::vec3(0.f));
        b->teleport(pos);
    }
}

}  // namespace city
