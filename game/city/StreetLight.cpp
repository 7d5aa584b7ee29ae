/*
 * Turns a standing prop into a loose physics body when it is hit hard enough, then returns it to
 * its pool after a delay. Enabling removes the body left from the previous use and resets
 * recycleFlag, so one node can go through this cycle again and again.
 */
#include "game/city/StreetLight.h"

#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "engine/math/Math.h"
#include "engine/physics/Body.h"
#include "engine/physics/Contact.h"
#include "game/city/BuildingPool.h"
#include "game/city/PropSlot.h"
#include "game/foundation/GlobalInf.h"

namespace city {

ENG_REGISTER(StreetLight)

void StreetLight::reflect(eng::Reflect<StreetLight>& r) {
    r.field("objPool", &StreetLight::objPool).method("RecycleDelay", &StreetLight::RecycleDelay);
}

void StreetLight::SetBlockSlot(BlockDateNew* block, int slot) {
    block_ = block;
    slot_ = slot;
}

void StreetLight::onEnabled() {
    // Placed again: it stands fixed.
    if (auto* body = node()->find<eng::Body>()) world().removeNow(body);
    recycleFlag = false;
}

void StreetLight::onDisabled() {
    // A recycle asked for in this life must not reach the prop's next one.
    cancelAfter("RecycleDelay");
}

void StreetLight::onContactBegin(const eng::Contact& c) {
    // Squared values save a root: a relative speed of 8 gives 64 and is ignored, while 9 gives 81
    // and counts.
    if (eng::dot(c.relVel, c.relVel) <= kMinSpeedSq) return;
    auto* body = node()->find<eng::Body>();
    if (!body) body = node()->add<eng::Body>();
    const eng::vec3 push = kPushScale * c.relVel;
    if (c.points.empty())
        body->push(push);
    else
        body->pushAt(push, c.points.front().point);
    // Further hits push the body again but do not restart the timer, so the delay runs from the
    // first one.
    if (!recycleFlag) {
        recycleFlag = true;
        after("RecycleDelay", kRecycleDelay);
    }
    ++GlobalInf::dailyKnockDownLight;
}

void StreetLight::RecycleDelay() {
    propslot::Clear(block_, slot_, node());
    if (BuildingPool* pool = objPool.get())
        pool->RecycleObj(node());
    else
        node()->setActiveTree(false);
}

}  // namespace city
