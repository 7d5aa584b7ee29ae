#pragma once
// The scene's spawn profiles of attacking NPCs, by profile number.
#include <vector>

#include "engine/core/Comp.h"
#include "game/foundation/Records.h"

namespace city {

class NPCGenerateInfoList : public eng::Comp {
    ENG_COMP(NPCGenerateInfoList, eng::Comp)
  public:
    /// The scene's holder, or none.
    static inline eng::Ref<NPCGenerateInfoList> instance;
    std::vector<NPCGenerateInfo> infoList;

    static void reflect(eng::Reflect<NPCGenerateInfoList>& r);
    void onCreate() override;
    /// Clears instance when it is this holder.
    void Destroy();
};

}  // namespace city
