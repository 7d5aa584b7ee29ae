#pragma once
// The NPC stats per kind and level, and the ordinary pedestrians' values of the NPC pool.
#include "authoring/tools/ReadTXT.h"
#include "engine/core/Ref.h"
#include "game/ai/AIInfoList.h"
#include "game/city/NPCPoolController.h"

namespace city {

class ReadAIInfoData : public ReadTXT {
    ENG_COMP(ReadAIInfoData, ReadTXT)
  public:
    eng::Ref<AIInfoList> aiInfoList;
    eng::Ref<NPCPoolController> poolController;
    bool runflag = false;

    /// Kind t at row t + 1, every level of its list; row 14 the ordinary pedestrians of the pool.
    void Run();
    void onFrame() override;
    static void reflect(eng::Reflect<ReadAIInfoData>& r);
};

}  // namespace city
