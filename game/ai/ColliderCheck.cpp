/*
 * Relays lane trigger contacts to the driver two levels up as a brake request. The driver is
 * looked up once at start, and both trigger events go through that reference.
 */
#include "game/ai/ColliderCheck.h"

#include "engine/core/Fields.h"
#include "engine/physics/Contact.h"
#include "game/ai/AIsystem_script.h"

namespace city {

ENG_REGISTER(ColliderCheck)

void ColliderCheck::reflect(eng::Reflect<ColliderCheck>&) {}

void ColliderCheck::onStart() {
    // With either level missing, both references end up null and the triggers do nothing.
    eng::Node* up = node()->parent();
    parent = up ? up->parent() : nullptr;
    aiscript = parent ? parent->find<AIsystem_script>() : nullptr;
}

void ColliderCheck::onTriggerBegin(const eng::TriggerHit& h) {
    if (h.otherNode && h.otherNode->tag() == "PlayerAI")
        if (AIsystem_script* s = aiscript.get()) s->isbrake = true;
}

void ColliderCheck::onTriggerEnd(const eng::TriggerHit& h) {
    if (h.otherNode && h.otherNode->tag() == "PlayerAI")
        if (AIsystem_script* s = aiscript.get()) s->isbrake = false;
}

}  // namespace city
