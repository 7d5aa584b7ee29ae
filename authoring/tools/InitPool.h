#pragma once
// Lists the NPC pool's idle persons: the AIController of every child of the pool's object that is not a
// policeman, in child order, each once.
#include "engine/core/Comp.h"
#include "engine/core/Ref.h"
#include "game/ai/AICarPoolController.h"
#include "game/city/NPCPoolController.h"
#include "game/city/RagDollPool.h"

namespace city {

class InitPool : public eng::Comp {
    ENG_COMP(InitPool, eng::Comp)
  public:
    eng::Ref<NPCPoolController> npcPool;
    eng::Ref<AICarPoolController> carPool;
    eng::Ref<RagDollPool> ragdollPool;
    bool runFlag = false;

    /// Empties npcPool.disableAIList and appends every non-police child's AIController not listed yet. A
    /// child without one ends the step there (reported); those listed before stay.
    void InitNPC();
    /// Does nothing.
    void InitAICar() {}
    void onFrame() override;
    static void reflect(eng::Reflect<InitPool>& r);
};

}  // namespace city
