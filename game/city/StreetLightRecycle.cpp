/*
 * Returns a prop to its pool shortly after the first contact, whatever its speed. That contact
 * sets recycleFlag and starts the timer; later ones are ignored until the prop is enabled again.
 */
#include "game/city/StreetLightRecycle.h"

#include "engine/core/Fields.h"
#include "engine/physics/Contact.h"
#include "game/city/BuildingPool.h"
#include "game/city/PropSlot.h"

namespace city {

ENG_REGISTER(StreetLightRecycle)

void StreetLightRecycle::reflect(eng::Reflect<StreetLightRecycle>& r) {
    r.field("objPool", &StreetLightRecycle::objPool)
        .field("obj", &StreetLightRecycle::obj)
        .method("RecycleDelay", &StreetLightRecycle::RecycleDelay);
}

void StreetLightRecycle::SetBlockSlot(BlockDateNew* block, int slot) {
    block_ = block;
    slot_ = slot;
}

void StreetLightRecycle::onEnabled() {
    recycleFlag = false;
}

// A timer left running could take the prop away soon after it had been placed again.
void StreetLightRecycle::onDisabled() {
    cancelAfter("RecycleDelay");
}

void StreetLightRecycle::onContactBegin(const eng::Contact&) {
    if (recycleFlag) return;
    recycleFlag = true;
    after("RecycleDelay", kRecycleDelay);
}

void StreetLightRecycle::RecycleDelay() {
    // With obj set, the component can sit on a child node and still send the whole prop back;
    // otherwise its own node goes.
    eng::Node* target = obj ? obj.get() : node();
    propslot::Clear(block_, slot_, target);
    if (BuildingPool* pool = objPool.get())
        pool->RecycleObj(target);
    else
        target->setActiveTree(false);
}

}  // namespace city
