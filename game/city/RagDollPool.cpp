/*
 * Hands out ragdoll nodes by group and takes them back, reusing a returned one before it copies
 * the group's template. Group turns a kind into the list, count and template of its group, and
 * both the get and the recycle side go through it, so they agree on where a kind belongs. A node
 * that is handed out leaves its list, and the pool keeps no record of it until RecycleNpcRagdoll
 * files it again.
 */
#include "game/city/RagDollPool.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/scene/Spawn.h"

namespace city {

ENG_REGISTER(RagDollPool)

void RagDollPool::reflect(eng::Reflect<RagDollPool>& r) {
    // Counts and templates are reflected but the lists are not; here a list gains entries only
    // when a ragdoll is recycled.
    r.field("ganstarBlackCount", &RagDollPool::ganstarBlackCount)
        .field("ganstarWhiteCount", &RagDollPool::ganstarWhiteCount)
        .field("ganstarNakedCount", &RagDollPool::ganstarNakedCount)
        .field("normalWomenCount", &RagDollPool::normalWomenCount)
        .field("normalWhiteCount", &RagDollPool::normalWhiteCount)
        .field("normalBlackCount", &RagDollPool::normalBlackCount)
        .field("police1NumCount", &RagDollPool::police1NumCount)
        .field("police2NumCount", &RagDollPool::police2NumCount)
        .field("normalWhite2Count", &RagDollPool::normalWhite2Count)
        .field("normalWomen2Count", &RagDollPool::normalWomen2Count)
        .field("ganstarBlackPreferb", &RagDollPool::ganstarBlackPreferb)
        .field("ganstarNakedPreferb", &RagDollPool::ganstarNakedPreferb)
        .field("ganstarWhitePreferb", &RagDollPool::ganstarWhitePreferb)
        .field("normalBlackPreferb", &RagDollPool::normalBlackPreferb)
        .field("normalWhitePreferb", &RagDollPool::normalWhitePreferb)
        .field("normalWomenPreferb", &RagDollPool::normalWomenPreferb)
        .field("police1Preferb", &RagDollPool::police1Preferb)
        .field("police2Preferb", &RagDollPool::police2Preferb)
        .field("normalWhite2Preferb", &RagDollPool::normalWhite2Preferb)
        .field("normalWomen2Preferb", &RagDollPool::normalWomen2Preferb);
}

void RagDollPool::onCreate() {
    // The first pool to be created stays the shared one; a later one does not take over while the
    // reference is set.
    if (!instance) instance = this;
}

void RagDollPool::onDestroyed() {
    // Without this test, destroying a second pool would clear the reference to the one in use.
    if (instance.get() == this) instance = nullptr;
}

// Yields pointers to the members themselves, so a caller that erases or appends changes the pool's
// own list. On false the three outputs are left as they were and must not be dereferenced. Kinds
// of one group are interchangeable: a ragdoll taken as 2 and returned as 4 lands in the same list.
bool RagDollPool::Group(int type, List*& list, int*& count, eng::Ref<eng::Template>*& preferb) {
    switch (type) {
        case 0:
        case 1:
            list = &ganstarWhiteRagdoll;
            count = &ganstarWhiteCount;
            preferb = &ganstarWhitePreferb;
            return true;
        case 2:
        case 3:
        case 4:
            list = &ganstarBlackRagdoll;
            count = &ganstarBlackCount;
            preferb = &ganstarBlackPreferb;
            return true;
        case 5:
        case 6:
        case 7:
            list = &ganstarNakedRagdoll;
            count = &ganstarNakedCount;
            preferb = &ganstarNakedPreferb;
            return true;
        case 8:
            list = &police1RagdollList;
            count = &police1NumCount;
            preferb = &police1Preferb;
            return true;
        case 9:
        case 10:
            list = &police2RagdollList;
            count = &police2NumCount;
            preferb = &police2Preferb;
            return true;
        case 11:
        case 12:
            list = &normalBlackRagdoll;
            count = &normalBlackCount;
            preferb = &normalBlackPreferb;
            return true;
        case 13:
            list = &normalWhiteRagdoll;
            count = &normalWhiteCount;
            preferb = &normalWhitePreferb;
            return true;
        case 14:
            list = &normalWomenRagdoll;
            count = &normalWomenCount;
            preferb = &normalWomenPreferb;
            return true;
        case 15:
            list = &normalWhite2Ragdoll;
            count = &normalWhite2Count;
            preferb = &normalWhite2Preferb;
            return true;
        case 16:
            list = &normalWomen2Ragdoll;
            count = &normalWomen2Count;
            preferb = &normalWomen2Preferb;
            return true;
        default:
            return false;
    }
}

eng::Node* RagDollPool::GetNpcRagdoll(NPCTYPE type) {
    List* list = nullptr;
    int* count = nullptr;
    eng::Ref<eng::Template>* preferb = nullptr;
    // A kind outside the table borrows group 13, which is in the table, so the three pointers are
    // set before they are dereferenced below.
    if (!Group(static_cast<int>(type), list, count, preferb)) Group(13, list, count, preferb);
    return GetRightNpcRagdoll(*list, *count, *preferb);
}

eng::Node* RagDollPool::GetRightNpcRagdoll(List& list, int countNum, const eng::Ref<eng::Template>& preferb) {
    while (!list.empty()) {
        // The entry is erased even when its reference reads null, so dead entries are dropped on
        // the way to the first live node.
        eng::Node* n = list.front().get();
        list.erase(list.begin());
        if (n) return n;
    }
    // The count limits new copies only, as a free ragdoll has already been returned above: 9 still
    // spawns, 10 gives null.
    if (countNum > 9) return nullptr;
    if (!preferb) {
        eng::Log::once("RagDollPool.template", "RagDollPool: a ragdoll template is missing; no ragdoll");
        return nullptr;
    }
    eng::Node* n = eng::spawn(world(), preferb);
    if (n) n->setActiveTree(false);
    return n;
}

void RagDollPool::RecycleNpcRagdoll(eng::Node* obj, NPCTYPE type) {
    List* list = nullptr;
    int* count = nullptr;
    eng::Ref<eng::Template>* preferb = nullptr;
    // There is no fallback to group 13 here: with an unlisted kind the object keeps its parent and
    // active state.
    if (!obj || !Group(static_cast<int>(type), list, count, preferb)) return;
    RecycleRightNpcRagdoll(*list, obj);
}

void RagDollPool::RecycleRightNpcRagdoll(List& list, eng::Node* obj) {
    // A reused ragdoll is therefore still inactive and parented to the pool when it is next handed
    // out, while a fresh copy is inactive without a parent.
    obj->attach(node());
    obj->setActiveTree(false);
    list.push_back(obj);
}

}  // namespace city
