/*
 * Looks through a loaded world for faults in the persons' data and appends a message for each one
 * found, going on after a fault where it can. Templates spawns copies of each person and its
 * ragdoll under a temporary holder, reads their fields, compares their child orders and removes
 * the holder; it then runs FadeMaterials itself, while StatsTable stands apart. If the component a
 * check starts from is not in the world, that check ends without a message.
 */
#include "authoring/bake/NpcChecks.h"

#include "engine/anim/ClipPlayer.h"
#include "engine/core/World.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Spawn.h"
#include "game/ai/AIController.h"
#include "game/ai/AIInfoList.h"
#include "game/city/MaterialPool.h"
#include "game/city/NPCPoolController.h"
#include "game/city/RagDollPool.h"

namespace city::bake {

namespace {
constexpr size_t kKinds = 13;  // NPCTYPE 0 to 12 carry stats
constexpr size_t kLevels = 4;

// Returns the first match in the order of the roots, or null. A second component of the same type
// is not looked at.
template <class T>
T* findIn(eng::World& w) {
    for (eng::Node* r : w.roots())
        if (T* t = r->findBelow<T>(true)) return t;
    return nullptr;
}

// Ties a group's person template to its ragdoll template through pointers to members. One field
// name serves both, because the two pools spell their members alike.
struct Slot {
    const char* field;
    eng::Ref<eng::Template> NPCPoolController::*person;
    eng::Ref<eng::Template> RagDollPool::*ragdoll;
};
// A group added to the pools needs a row here as well, or its templates go unchecked.
const Slot kSlots[] = {
    {"normalWhitePreferb", &NPCPoolController::normalWhitePreferb, &RagDollPool::normalWhitePreferb},
    {"normalWomenPreferb", &NPCPoolController::normalWomenPreferb, &RagDollPool::normalWomenPreferb},
    {"normalBlackPreferb", &NPCPoolController::normalBlackPreferb, &RagDollPool::normalBlackPreferb},
    {"ganstarWhitePreferb", &NPCPoolController::ganstarWhitePreferb, &RagDollPool::ganstarWhitePreferb},
    {"ganstarBlackPreferb", &NPCPoolController::ganstarBlackPreferb, &RagDollPool::ganstarBlackPreferb},
    {"ganstarNakedPreferb", &NPCPoolController::ganstarNakedPreferb, &RagDollPool::ganstarNakedPreferb},
    {"police1Preferb", &NPCPoolController::police1Preferb, &RagDollPool::police1Preferb},
    {"police2Preferb", &NPCPoolController::police2Preferb, &RagDollPool::police2Preferb},
    {"normalWhite2Preferb", &NPCPoolController::normalWhite2Preferb, &RagDollPool::normalWhite2Preferb},
    {"normalWomen2Preferb", &NPCPoolController::normalWomen2Preferb, &RagDollPool::normalWomen2Preferb}};

// The first place where the ragdoll's children leave the model's order, or "" when they follow it.
std::string OrderFault(const eng::Node* model, const eng::Node* rag, const std::string& at) {
    // Only the ragdoll's children are walked. The model may have more behind them, such as
    // ornaments on the chest, because those do not shift the indices by which poses are copied.
    for (int i = 0; i < rag->childCount(); ++i) {
        const eng::Node* r = rag->child(i);
        // A model with fewer children gives null here, which the next test reports, so the index
        // never runs past the end.
        const eng::Node* m = i < model->childCount() ? model->child(i) : nullptr;
        const std::string here = at + "/" + r->name();
        if (!m) return here + " (child " + std::to_string(i) + ") has no counterpart in the model";
        // If child 1 of the ragdoll is ThighL where the model has ThighR, the text ends "/ThighL
        // (child 1) stands where the model has ThighR".
        if (m->name() != r->name())
            return here + " (child " + std::to_string(i) + ") stands where the model has " + m->name();
        // The first fault ends the whole walk, since one missing child shifts all its later
        // siblings and would repeat the same message.
        if (std::string f = OrderFault(m, r, here); !f.empty()) return f;
    }
    return "";
}
}  // namespace

void NpcChecks::Templates(const CityCheckInput& in, std::vector<std::string>& errors) {
    NPCPoolController* pool = findIn<NPCPoolController>(in.world);
    if (!pool) return;
    // Copies go under an inactive holder: no step of theirs runs while they are looked at.
    eng::Node* holder = in.world.create("NpcChecks");
    holder->setOwnActive(false);
    // Stays null when the pool template is missing or lacks its component. The persons' own fields
    // are still checked then, and only the comparison with the ragdolls is left out.
    RagDollPool* rags = nullptr;
    if (eng::Ref<eng::Template> t = eng::res().tmpl("BigPhoneItem/RagDollPool"))
        if (eng::Node* n = eng::spawn(t, holder)) rags = n->find<RagDollPool>();
    for (const Slot& s : kSlots) {
        const eng::Template* t = (pool->*s.person).get();
        // An empty slot is passed over without a message.
        if (!t) continue;
        const std::string name = "templates/" + t->path() + ".json";
        eng::Node* copy = eng::spawn(t, holder);
        // A failed spawn and a copy without the component end in the same message, and nothing
        // more can be read from either.
        AIController* ai = copy ? copy->find<AIController>() : nullptr;
        if (!ai) {
            errors.push_back(name + ": no AIController (NPCPoolController." + s.field + ")");
            continue;
        }
        auto clips = [&](const char* field, const std::vector<std::string>& list, size_t n) {
            if (list.size() < n)
                errors.push_back(name + ": AIController." + field + ".animaClip holds " +
                                 std::to_string(list.size()) + " clips; at least " + std::to_string(n) +
                                 " are needed");
        };
        // Two punched clips would give "punchedState.animaClip holds 2 clips; at least 3 are
        // needed". More clips than the minimum are fine.
        clips("punchedState", ai->punchedState.animaClip, 3);
        clips("shottedState", ai->shottedState.animaClip, 1);
        clips("dieState", ai->dieState.animaClip, 1);
        auto need = [&](const char* field, bool set) {
            if (!set) errors.push_back(name + ": AIController." + field + " is not set");
        };
        need("waist", ai->waist.get());
        need("neck", ai->neck.get());
        need("rootBone", ai->rootBone.get());
        need("fireTarget", ai->fireTarget.get());
        need("anima", ai->anima.get());
        need("skinNormalMat", ai->skinNormalMat.get());
        const eng::Template* rt = rags ? (rags->*s.ragdoll).get() : nullptr;
        // A missing anima was reported just above; without it there is no model node to compare
        // with.
        if (!rt || !ai->anima) continue;
        eng::Node* rag = eng::spawn(rt, holder);
        if (!rag) continue;
        // The comparison starts at the children, so the names of the two top nodes may differ.
        if (std::string f = OrderFault(ai->anima->node(), rag, rag->name()); !f.empty())
            errors.push_back("templates/" + rt->path() + ".json: the ragdoll of " + t->path() +
                             " does not follow its model's child order: " + f);
    }
    // Removes all the copies at once, so none stay in the world the caller goes on using. The pool
    // copy behind rags goes too, which is why this must follow the loop.
    in.world.destroyNow(holder);
    // Reached only when the world has an NPC pool. A caller that also runs FadeMaterials gets its
    // messages twice.
    FadeMaterials(in, errors);
}

void NpcChecks::FadeMaterials(const CityCheckInput& in, std::vector<std::string>& errors) {
    const MaterialPool* mats = findIn<MaterialPool>(in.world);
    if (!mats) return;
    struct Field {
        const char* name;
        eng::Ref<eng::Shading> MaterialPool::*mat;
    };
    static const Field kFields[] = {{"normalWhiteAppear", &MaterialPool::normalWhiteAppear},
                                    {"normalBlackAppear", &MaterialPool::normalBlackAppear},
                                    {"normalWomenAppear", &MaterialPool::normalWomenAppear},
                                    {"ganstarWhiteAppear", &MaterialPool::ganstarWhiteAppear},
                                    {"ganstarBlackAppear", &MaterialPool::ganstarBlackAppear},
                                    {"ganstarNakedAppear", &MaterialPool::ganstarNakedAppear},
                                    {"police1Appear", &MaterialPool::police1Appear},
                                    {"police2Appear", &MaterialPool::police2Appear},
                                    {"normalWhite2Appear", &MaterialPool::normalWhite2Appear},
                                    {"normalWomen2Appear", &MaterialPool::normalWomen2Appear}};
    // Tests only that a material is set, not that it is the one belonging to the group.
    for (const Field& f : kFields)
        if (!(mats->*f.mat))
            errors.push_back("scenes/Trivanes.json: " + mats->node()->path() + ": MaterialPool." + f.name +
                             " is not set: that group's persons would pop in without their fade");
}

void NpcChecks::StatsTable(const CityCheckInput& in, std::vector<std::string>& errors) {
    const AIInfoList* list = findIn<AIInfoList>(in.world);
    if (!list) return;
    const std::string where = "scenes/Trivanes.json: " + list->node()->path() + ": AIInfoList.aiData";
    // Too many kinds are a fault as well as too few. The loop below runs over the actual size, so
    // a short table is still examined and not read past its end.
    if (list->aiData.size() != kKinds)
        errors.push_back(where + " holds " + std::to_string(list->aiData.size()) + " kinds; " +
                         std::to_string(kKinds) + " are needed");
    // With 12 kinds, the one at index 3 having 5 levels, two messages come out: "holds 12 kinds;
    // 13 are needed" and "[3].infoList holds 5 levels; 4 are needed".
    for (size_t k = 0; k < list->aiData.size(); ++k)
        if (list->aiData[k].infoList.size() != kLevels)
            errors.push_back(where + "[" + std::to_string(k) + "].infoList holds " +
                             std::to_string(list->aiData[k].infoList.size()) + " levels; " +
                             std::to_string(kLevels) + " are needed");
}

}  // namespace city::bake
