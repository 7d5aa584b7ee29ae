#pragma once
// The scene's NPC stats table: one row per NPC kind (0 to 12), one record per level.
#include <vector>

#include "engine/core/Comp.h"
#include "game/ai/AIInfoLevelList.h"

namespace city {

class AIInfoList : public eng::Comp {
    ENG_COMP(AIInfoList, eng::Comp)
  public:
    static inline eng::Ref<AIInfoList> instance;
    std::vector<AIInfoLevelList> aiData;  ///< indexed by NPCTYPE

    /// The stats of kind typeIndex at level, the level clamped to the kind's last; null (logged once) for
    /// a kind without a row or a row without levels.
    const AIInfo* GetAIInfo(int typeIndex, int level) const;

    static void reflect(eng::Reflect<AIInfoList>& r);
    void onCreate() override;
    void onDestroyed() override;
};

}  // namespace city
