/*
 * Rebuilds the pool's list of idle persons from the scene in a single pass over the pool object's
 * children, each time runFlag is raised.
 */
#include "authoring/tools/InitPool.h"

#include <algorithm>

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "game/ai/AIController.h"

namespace city {

ENG_REGISTER(InitPool)

void InitPool::reflect(eng::Reflect<InitPool>& r) {
    r.editMode()
        .field("npcPool", &InitPool::npcPool)
        .field("carPool", &InitPool::carPool)
        .field("ragdollPool", &InitPool::ragdollPool)
        .field("runFlag", &InitPool::runFlag);
}

void InitPool::onFrame() {
    if (runFlag) {
        runFlag = false;
        InitNPC();
    }
}

void InitPool::InitNPC() {
    NPCPoolController* p = npcPool.get();
    if (!p) {
        eng::Log::error("InitPool: npcPool is none");
        return;
    }
    auto& list = p->disableAIList;
    // Emptied only after the pool is known to exist; entries from an earlier run are dropped, even
    // if this run stops early.
    list.clear();
    eng::Node* n = p->node();
    for (int i = 0; i < n->childCount(); ++i) {
        eng::Node* c = n->child(i);
        AIController* ai = c->find<AIController>();
        if (!ai) {
            eng::Log::error("InitPool: " + c->path() + " has no AIController; the pool list ends before it");
            return;
        }
        if (ai->policeFlag) continue;
        // A linear search by pointer keeps the list free of duplicates, so its cost grows with the
        // square of the number of persons.
        if (std::none_of(list.begin(), list.end(),
                         [ai](const eng::Ref<AIController>& r) { return r.get() == ai; }))
            list.emplace_back(ai);
    }
}

}  // namespace city
