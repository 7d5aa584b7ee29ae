/*
 * Keeps a list of the objects inside the trigger and derives both count and the driver's brake
 * flag from it. Trigger events and outside removals pass through Enter() and Leave(), so the three
 * stay in step.
 */
#include "game/ai/AICarForwardCheck.h"

#include <algorithm>

#include "engine/core/Fields.h"
#include "engine/core/Layers.h"
#include "engine/physics/Contact.h"
#include "game/ai/AIsystem_script.h"

namespace city {

ENG_REGISTER(AICarForwardCheck)

void AICarForwardCheck::reflect(eng::Reflect<AICarForwardCheck>& r) {
    r.field("aiCar", &AICarForwardCheck::aiCar);
}

void AICarForwardCheck::Enter(eng::Node* obj) {
    static const int ignored[] = {eng::layerOf("Triger"), eng::layerOf("Floor"), eng::layerOf("Ragdoll"),
                                  eng::layerOf("DodgeArea")};
    // A null object or an ignored layer is dropped here, so its later Leave() finds no entry.
    if (!obj || std::find(std::begin(ignored), std::end(ignored), obj->layer()) != std::end(ignored)) return;
    inside_.push_back(obj);
    count = static_cast<int>(inside_.size());
    if (AIsystem_script* car = aiCar.get()) car->isbrake = true;
}

// Erases one entry per call: an object that entered twice holds the brake until it has left twice.
void AICarForwardCheck::Leave(eng::Node* obj) {
    auto it = std::find(inside_.begin(), inside_.end(), obj);
    if (it == inside_.end()) return;
    inside_.erase(it);
    count = static_cast<int>(inside_.size());
    if (count == 0)
        if (AIsystem_script* car = aiCar.get()) car->isbrake = false;
}

void AICarForwardCheck::RemoveDisappearObj(eng::Node* obj) {
    Leave(obj);
}

void AICarForwardCheck::onTriggerBegin(const eng::TriggerHit& h) {
    Enter(h.otherNode.get());
}

void AICarForwardCheck::onTriggerEnd(const eng::TriggerHit& h) {
    Leave(h.otherNode.get());
}

}  // namespace city
