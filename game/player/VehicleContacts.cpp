/*
 * Turns a vehicle's contact events into police offences, hit sounds and the placing of the
 * player's wall marker. The marker belongs to the player, while the contact count is passed in by
 * the caller. Begin raises that count, End lowers it and hides the marker at zero, and Reset
 * clears it; Persist only moves the marker.
 */
#include "game/player/VehicleContacts.h"

#include "engine/core/Layers.h"
#include "engine/core/Node.h"
#include "engine/math/Math.h"
#include "engine/physics/Contact.h"
#include "game/ai/AIsystem_script.h"
#include "game/city/PoliceLevelCtl.h"
#include "game/foundation/AudioController.h"
#include "game/player/PlayerController.h"

namespace city::vehicle_contacts {

namespace {
bool onLayer(const eng::Ref<eng::Node>& n, const char* layer) {
    const eng::Node* p = n.get();
    return p && p->layer() == eng::layerOf(layer);
}
bool isWall(const eng::Contact& c) {
    return onLayer(c.otherBodyNode, "PlayerWall") || onLayer(c.otherBodyNode, "OutSideWall");
}
// Null when there is no player or it has no marker, so callers check the result.
eng::Node* marker() {
    PlayerController* p = PlayerController::instance.get();
    return p ? p->occlusion.get() : nullptr;
}
void hideMarker() {
    if (eng::Node* m = marker()) {
        m->setActiveTree(false);
        m->attach(nullptr);
    }
}
}  // namespace

bool OtherBodyOn(const eng::Contact& c, const char* layer) {
    return onLayer(c.otherBodyNode, layer);
}

void Begin(const eng::Contact& c, const AIsystem_script* driver, int& occlusionCount) {
    AudioType sound = AudioType::NONE;
    if (onLayer(c.otherBodyNode, "Car")) {
        // Squared speed avoids a root: the limits 20 and 100 correspond to relative speeds of
        // about 4.5 and 10.
        const float m = eng::sqrLength(c.relVel);
        if (m > 20.f && m < 100.f)
            PoliceLevelCtl::ScratchPoliceCar();
        else if (m > 100.f)
            PoliceLevelCtl::CrashPoliceCar();
        sound = AudioType::CAR_HIT_CAR;
    } else if (onLayer(c.otherNode, "PlayerWall") || onLayer(c.otherBodyNode, "OutSideWall")) {
        if (eng::Node* m = marker()) m->setActiveTree(true);
        ++occlusionCount;
        // Walls leave before the sound step, so touching one is silent.
        return;
    } else if (onLayer(c.otherNode, "BUILDING") || onLayer(c.otherNode, "Items")) {
        sound = AudioType::CAR_HIT_WALL;
    }
    if (sound == AudioType::NONE) return;
    // Comes after the offence calls, so a police driver mutes only the sound.
    if (driver && driver->policeFlag) return;
    if (AudioController* a = AudioController::instance.get()) a->play(sound);
}

void Persist(const eng::Contact& c) {
    if (!isWall(c) || c.points.empty()) return;
    eng::Node* m = marker();
    if (!m) return;
    const eng::ContactPoint& cp = c.points.front();
    m->setPos(eng::vec3(cp.point.x, 0.f, cp.point.z));
    // Turns the marker by the rotation that carries its right axis onto the contact normal; the
    // next line then drops pitch and roll to keep it upright.
    m->setRot(eng::fromTo(m->right(), cp.normal) * m->rot());
    m->setEuler(eng::vec3(0.f, m->euler().y, 0.f));
}

void End(const eng::Contact& c, int& occlusionCount) {
    // The check for a positive count keeps an end that arrives after Reset from driving it below
    // zero.
    if (!isWall(c) || occlusionCount <= 0) return;
    if (--occlusionCount == 0) hideMarker();
}

void Reset(int& occlusionCount) {
    // At zero the marker is left alone, as another vehicle may be showing it.
    if (occlusionCount > 0) hideMarker();
    occlusionCount = 0;
}

}  // namespace city::vehicle_contacts
