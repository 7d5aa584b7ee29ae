/*
 * Keeps track of the floor nodes a wheel's trigger overlaps, from begin and end events on the
 * Floor layer. The first floor goes into floorTra and a further one into tempFloorTra, with
 * towFloorFlag marking the overlap. While that flag is set, onFrame compares the two distances and
 * keeps the nearer floor in floorTra. Floor events and the comparison are ignored while enableFlag
 * is false.
 */
#include "game/player/WheelCheckCollider.h"

#include "engine/core/Fields.h"
#include "engine/core/Layers.h"
#include "engine/core/Node.h"
#include "engine/physics/Contact.h"
#include "game/player/WheelColliderSource.h"

namespace city {

ENG_REGISTER(WheelCheckCollider)

void WheelCheckCollider::reflect(eng::Reflect<WheelCheckCollider>& r) {
    r.field("isGrounded", &WheelCheckCollider::isGrounded)
        .field("floorTra", &WheelCheckCollider::floorTra)
        .field("tempFloorTra", &WheelCheckCollider::tempFloorTra)
        .field("tempTra", &WheelCheckCollider::tempTra)
        .field("towFloorFlag", &WheelCheckCollider::towFloorFlag)
        .field("enableFlag", &WheelCheckCollider::enableFlag)
        .field("floorDis", &WheelCheckCollider::floorDis)
        .field("tempFloorDis", &WheelCheckCollider::tempFloorDis);
}

void WheelCheckCollider::onTriggerBegin(const eng::TriggerHit& hit) {
    eng::Node* other = hit.otherNode.get();
    if (!other) return;
    if (other->layer() == eng::layerOf("changeStyle")) {
        enableFlag = !enableFlag;
        // Listeners get true when tracking has just been switched off and false when it is back
        // on.
        onChangeCheckStyle.raise(!enableFlag);
    }
    if (other->layer() != eng::layerOf("Floor") || !enableFlag) return;
    isGrounded = true;
    if (!floorTra) {
        floorTra = other;
    } else {
        // A newer floor replaces whatever second floor was stored, so at most two are remembered.
        tempFloorTra = other;
        towFloorFlag = true;
    }
}

void WheelCheckCollider::onTriggerEnd(const eng::TriggerHit& hit) {
    eng::Node* other = hit.otherNode.get();
    if (!other || other->layer() != eng::layerOf("Floor") || !enableFlag) return;
    if (other == floorTra.get()) {
        isGrounded = false;
        floorTra = nullptr;
    } else if (other == tempFloorTra.get()) {
        // Leaving the second floor ends the comparison and leaves floorTra and isGrounded
        // untouched.
        tempFloorTra = nullptr;
        towFloorFlag = false;
    }
}

void WheelCheckCollider::onFrame() {
    if (!enableFlag || !towFloorFlag) return;
    if (!floorTra) {
        floorTra = tempFloorTra;
        return;
    }
    const eng::Node* wheel = node()->parent();
    eng::Node* second = tempFloorTra.get();
    if (!wheel || !second) return;
    floorDis = WheelColliderSource::ComputeDistance(*wheel, *floorTra);
    tempFloorDis = WheelColliderSource::ComputeDistance(*wheel, *second);
    // Distances of 0.6 and 0.2 swap the two floors; equal distances keep the present one, so it
    // does not flip each frame.
    if (tempFloorDis < floorDis) {
        tempTra = floorTra;
        floorTra = tempFloorTra;
        tempFloorTra = tempTra;
    }
}

}  // namespace city
