/*
 * Hands out pick-ups from three free lists and takes them back, so a drop reuses an old object
 * before a new one is spawned. The Get calls obtain an object through Take, which finds or spawns
 * it, and then Park, which activates it and enters it in enableFallingObj. The two GetFallingObj
 * overloads add a random choice of kind, an amount and a position. Recycle reverses the path and
 * relies on enableFallingObj to tell a live drop from one already returned.
 */
#include "game/city/FallingObjPool.h"

#include <algorithm>
#include <string>

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Rnd.h"
#include "engine/scene/Spawn.h"
#include "game/city/FallingObjCtl.h"
#include "game/city/GameController.h"
#include "game/foundation/GlobalInf.h"
#include "game/missions/SurvivalModeController.h"

namespace city {

ENG_REGISTER(FallingObjPool)

void FallingObjPool::reflect(eng::Reflect<FallingObjPool>& r) {
    r.field("moneyPreferb", &FallingObjPool::moneyPreferb)
        .field("bulletPreferb", &FallingObjPool::bulletPreferb)
        .field("handGunPreferb", &FallingObjPool::handGunPreferb)
        .field("fallingRateList", &FallingObjPool::fallingRateList);
}

void FallingObjPool::onCreate() {
    // The first pool created keeps the role; a later one leaves instance alone.
    if (!instance) instance = this;
}

void FallingObjPool::onDestroyed() {
    // Only the registered pool clears the reference, so destroying a duplicate does not unset the
    // real one.
    if (instance.get() == this) instance = nullptr;
}

// Serves the oldest free entry first and discards entries whose reference reads null on the way.
// When none is left it spawns a copy. The result is in no list until Park is called, and it is
// null when no usable object could be made, so callers test it first.
FallingObjCtl* FallingObjPool::Take(List& list, const eng::Ref<eng::Template>& preferb) {
    FallingObjCtl* obj = nullptr;
    while (!obj && !list.empty()) {
        obj = list.front().get();
        list.erase(list.begin());
    }
    if (!obj) {
        if (!preferb) {
            eng::Log::once("FallingObjPool.template",
                           "FallingObjPool: a pick-up template is missing; no drop");
            return nullptr;
        }
        eng::Node* n = eng::spawn(world(), preferb);
        obj = n ? n->find<FallingObjCtl>() : nullptr;
        if (!obj) {
            // A copy without the component could not be pooled, so it is removed instead of
            // staying in the world.
            if (n) world().destroyLater(n);
            eng::Log::once("FallingObjPool.comp", "FallingObjPool: a pick-up template has no FallingObjCtl");
            return nullptr;
        }
    }
    return obj;
}

void FallingObjPool::Park(FallingObjCtl* obj) {
    // Activating runs the pick-up's enable step: a fresh life.
    obj->node()->setActiveTree(true);
    // Recycle accepts only objects found in this list, so every hand-out has to pass here.
    enableFallingObj.push_back(obj);
    temp = obj;
}

FallingObjCtl* FallingObjPool::GetMoneyObj() {
    FallingObjCtl* o = Take(moneyList, moneyPreferb);
    if (o) Park(o);
    return o;
}

FallingObjCtl* FallingObjPool::GetHandGunBullet() {
    FallingObjCtl* o = Take(bulletList, bulletPreferb);
    if (!o) return nullptr;
    // Both ammunition kinds share bulletList, so a reused object may still carry the other kind.
    // The type is set before Park, so that the enable step already finds the right one.
    o->fallingType = FALLINGOBJTYPE::HANDGUNBULLET;
    Park(o);
    return o;
}

FallingObjCtl* FallingObjPool::GetMachineGunBullet() {
    FallingObjCtl* o = Take(bulletList, bulletPreferb);
    if (!o) return nullptr;
    o->fallingType = FALLINGOBJTYPE::MACHINEGUNBULLET;
    Park(o);
    return o;
}

FallingObjCtl* FallingObjPool::GetHandGunObj() {
    FallingObjCtl* o = Take(handGunList, handGunPreferb);
    if (o) Park(o);
    return o;
}

FallingObjCtl* FallingObjPool::GetFallingObjInType(FALLINGOBJTYPE objType) {
    switch (objType) {
        case FALLINGOBJTYPE::HANDGUNBULLET:
            return GetHandGunBullet();
        case FALLINGOBJTYPE::MACHINEGUNBULLET:
            return GetMachineGunBullet();
        case FALLINGOBJTYPE::HANDGUN:
            return GetHandGunObj();
        default:
            return GetMoneyObj();
    }
}

FallingObjCtl* FallingObjPool::GetFallingObj(eng::vec3 pos, int val, float bulletRate) {
    FallingObjCtl* o = nullptr;
    // With bulletRate 0.4 about 40 of 100 drops are ammunition. Those split evenly, since 5 to 9
    // out of 0 to 9 means hand gun, but without a machine gun (index -1) they are all hand gun
    // rounds.
    if (eng::rnd().value() < bulletRate) {
        if (eng::rnd().rangeInt(0, 10) > 4 || GlobalInf::machineGunIndex == -1) {
            o = GetHandGunBullet();
            if (o) o->num = 2;
        } else {
            o = GetMachineGunBullet();
            if (o) o->num = 5;
        }
    } else {
        o = GetMoneyObj();
        if (o) o->num = val;
    }
    if (!o) return nullptr;
    GameController* gc = GameController::instance.get();
    if (gc && gc->curGameMode == GAMEMODE::SURVIVAL) {
        auto* mode = dynamic_cast<SurvivalModeController*>(gc->survivalMode.get());
        if (mode && mode->info) {
            // Keeps the drop inside a square around the arena's default player position and puts
            // it at height 0. A centre x of 20 allows 7 to 33, so a drop at 40 moves to 33.
            const eng::vec3 c = mode->info->playerDefaultPos;
            pos.x = std::clamp(pos.x, c.x - kArenaHalfSize, c.x + kArenaHalfSize);
            pos.z = std::clamp(pos.z, c.z - kArenaHalfSize, c.z + kArenaHalfSize);
            pos.y = 0.f;
        } else {
            eng::Log::once("FallingObjPool.arena",
                           "FallingObjPool: survival without an arena; drop not clamped");
        }
    }
    o->node()->setPos(pos);
    return o;
}

FallingObjCtl* FallingObjPool::GetFallingObj(eng::vec3 pos, int fallingIndex) {
    if (fallingIndex < 0 || fallingIndex >= static_cast<int>(fallingRateList.size())) {
        eng::Log::once("FallingObjPool.table",
                       "FallingObjPool: no drop table " + std::to_string(fallingIndex));
        return nullptr;
    }
    const FallingRate& t = fallingRateList[static_cast<size_t>(fallingIndex)];
    const int r = eng::rnd().rangeInt(0, 100);
    // The last threshold is the total drop chance. With thresholds 40, 70, 90 a roll of 75 passes
    // two of them and gives k = 2, while 90 or more drops nothing. This test also guarantees that
    // the loop below stops at a valid entry.
    if (t.rateList.empty() || r >= t.rateList.back()) return nullptr;
    int k = 0;
    while (k < static_cast<int>(t.rateList.size()) && r >= t.rateList[static_cast<size_t>(k)]) ++k;
    auto kind = static_cast<FALLINGOBJTYPE>(k);
    // Ammunition for a gun the player lacks is replaced by cash.
    if (kind == FALLINGOBJTYPE::MACHINEGUNBULLET && GlobalInf::machineGunIndex == -1)
        kind = FALLINGOBJTYPE::MONEY;
    FallingObjCtl* o = GetFallingObjInType(kind);
    if (!o) return nullptr;
    o->node()->setPos(pos);
    const auto ki = static_cast<size_t>(k);
    // The amount row follows the rolled index k, not the replaced kind. Indices above 4 or rows
    // missing from either list give one piece; otherwise bounds 3 and 6 give 3 to 5.
    if (k > 4 || ki >= t.minNum.size() || ki >= t.maxNum.size())
        o->num = 1;
    else
        o->num = eng::rnd().rangeInt(t.minNum[ki], t.maxNum[ki]);
    return o;
}

void FallingObjPool::Recycle(FallingObjCtl* obj) {
    if (!obj) return;
    auto it = std::find_if(enableFallingObj.begin(), enableFallingObj.end(),
                           [&](auto& r) { return r.get() == obj; });
    if (it == enableFallingObj.end()) return;  // already back, or never handed out: a second free entry
    enableFallingObj.erase(it);
    // The object returns under the pool's node, wherever it was attached while in use, before it
    // is switched off.
    obj->node()->attach(node());
    obj->node()->setActiveTree(false);
    obj->recycleFlag = false;
    // The current type picks the free list, so it must still match the template the object was
    // spawned from.
    switch (obj->fallingType) {
        case FALLINGOBJTYPE::MONEY:
            moneyList.push_back(obj);
            break;
        case FALLINGOBJTYPE::HANDGUNBULLET:
        case FALLINGOBJTYPE::MACHINEGUNBULLET:
            bulletList.push_back(obj);
            break;
        case FALLINGOBJTYPE::HANDGUN:
            handGunList.push_back(obj);
            break;
    }
}

void FallingObjPool::ClearFallingObj() {
    while (!enableFallingObj.empty()) {
        FallingObjCtl* o = enableFallingObj.back().get();
        if (!o) {
            // Recycle ignores null, so a dead entry has to be removed here or the loop would never
            // end.
            enableFallingObj.pop_back();
            continue;
        }
        Recycle(o);
    }
}

void FallingObjPool::RecycleMoney(FallingObjCtl* obj) {
    if (obj) moneyList.push_back(obj);
}

void FallingObjPool::RecycleHandGun(FallingObjCtl* obj) {
    if (obj) handGunList.push_back(obj);
}

void FallingObjPool::RecycleBullet(FallingObjCtl* obj) {
    if (obj) bulletList.push_back(obj);
}

}  // namespace city
