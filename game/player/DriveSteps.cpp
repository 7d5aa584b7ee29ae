/*
 * Holds the two handovers of a vehicle's physics, one when a driver takes it and one when he
 * leaves. They mirror each other: the wheels go on or off, the collider's centre moves, and the
 * body is stopped both times. Null wheels, body or box are skipped.
 */
#include "game/player/DriveSteps.h"

#include "engine/physics/BoxShape.h"

namespace city {

namespace {
void setColliderY(eng::BoxShape* box, float y) {
    if (!box) return;
    eng::vec3 c = box->centre();
    c.y = y;
    box->setCentre(c);
}
}  // namespace

void DriveSteps::TakeBody(eng::Body* rb, eng::BoxShape* box, const Wheels& all, float colliderY,
                          float angularDrag) {
    setColliderY(box, colliderY);
    for (WheelColliderSource* w : all)
        if (w) w->setEnabled(true);
    if (rb) {
        // Undoes the drag of 1 that ParkBody leaves on the body.
        rb->setDrag(0.f);
        rb->setAngularDrag(angularDrag);
        rb->setVelocity(eng::vec3(0.f));
        rb->setAngularVelocityRad(eng::vec3(0.f));
    }
    // Clears torque and spin left from the last drive, so the vehicle does not set off by itself.
    for (WheelColliderSource* w : all)
        if (w) {
            w->m_wheelMotorTorque = 0.f;
            w->m_wheelAngularVelocity = 0.f;
        }
    if (box) box->setSurface(nullptr);
}

void DriveSteps::ParkBody(eng::Body* rb, eng::BoxShape* box, const Wheels& all, float colliderY) {
    for (WheelColliderSource* w : all)
        if (w) w->setEnabled(false);
    if (rb) {
        rb->setVelocity(eng::vec3(0.f));
        rb->setAngularVelocityRad(eng::vec3(0.f));
        rb->setDrag(1.f);
    }
    setColliderY(box, colliderY);
}

}  // namespace city
