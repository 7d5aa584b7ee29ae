/*
 * Hands out collectables from three free lists, one for each collection, and takes them back. A
 * request goes through Group to find the list and template, then reuses a free object or spawns a
 * new one under the pool's own node. A return takes the same route and ends with the object
 * inactive under that node. Objects in use are not tracked, so the type passed on return alone
 * decides which list receives them.
 */
#include "game/city/CollectingObjPool.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/scene/Spawn.h"
#include "game/city/CollectingObject.h"

namespace city {

ENG_REGISTER(CollectingObjPool)

void CollectingObjPool::reflect(eng::Reflect<CollectingObjPool>& r) {
    r.field("collectingCarPreferb", &CollectingObjPool::collectingCarPreferb)
        .field("collectingHandGunPreferb", &CollectingObjPool::collectingHandGunPreferb)
        .field("collectingMachineGunPreferb", &CollectingObjPool::collectingMachineGunPreferb);
}

void CollectingObjPool::onCreate() {
    // The first pool created keeps the slot; onDestroyed empties it only for that same pool.
    if (!instance) instance = this;
}

void CollectingObjPool::onDestroyed() {
    if (instance.get() == this) instance = nullptr;
}

// On false both output pointers are left as they were, so callers must stop there.
bool CollectingObjPool::Group(COLLECTTYPE type, List*& list, eng::Ref<eng::Template>*& preferb) {
    switch (type) {
        case COLLECTTYPE::HANDGUN:
            list = &collectingHandGunList;
            preferb = &collectingHandGunPreferb;
            return true;
        case COLLECTTYPE::MACHINEGUN:
            list = &collectingMachineGunList;
            preferb = &collectingMachineGunPreferb;
            return true;
        case COLLECTTYPE::CAR:
            list = &collectingCarList;
            preferb = &collectingCarPreferb;
            return true;
    }
    return false;
}

CollectingObject* CollectingObjPool::GetCollectingObj(COLLECTTYPE type) {
    List* list = nullptr;
    eng::Ref<eng::Template>* preferb = nullptr;
    if (!Group(type, list, preferb)) return nullptr;
    return GetRightCollectingObj(*list, *preferb);
}

CollectingObject* CollectingObjPool::GetRightCollectingObj(List& collectingObjList,
                                                           const eng::Ref<eng::Template>& preferb) {
    CollectingObject* o = nullptr;
    // An entry whose reference gives null is dropped and the next one is tried: [null, A, B] takes
    // two passes, returns A and leaves [B].
    while (!o && !collectingObjList.empty()) {
        o = collectingObjList.front().get();
        collectingObjList.erase(collectingObjList.begin());
    }
    if (!o) {
        if (!preferb) {
            eng::Log::once("CollectingObjPool.template",
                           "CollectingObjPool: a collectable template is missing");
            return nullptr;
        }
        // Spawned inactive so it stays hidden until streaming places it.
        eng::Node* n = eng::spawn(world(), preferb, node());
        o = n ? n->find<CollectingObject>() : nullptr;
        if (!o) {
            // Without the component the new node could never be handed out or recycled, so it is
            // removed.
            if (n) world().destroyLater(n);
            eng::Log::once("CollectingObjPool.comp",
                           "CollectingObjPool: a collectable template has no CollectingObject");
            return nullptr;
        }
        n->setActiveTree(false);
    }
    temp = o;
    return o;
}

void CollectingObjPool::RecycleCollectingObj(CollectingObject* obj, COLLECTTYPE type) {
    List* list = nullptr;
    eng::Ref<eng::Template>* preferb = nullptr;
    if (!obj || !Group(type, list, preferb)) return;
    RecycleRightCollectingObj(*list, obj);
}

void CollectingObjPool::RecycleRightCollectingObj(List& collectingObjList, CollectingObject* obj) {
    // Parenting and hiding come before the duplicate check, so an object that is already listed is
    // still put away. A second entry would let two callers receive the same object.
    obj->node()->attach(node());
    obj->node()->setActiveTree(false);
    for (auto& r : collectingObjList)
        if (r.get() == obj) return;  // already free: one entry only
    collectingObjList.push_back(obj);
}

}  // namespace city
