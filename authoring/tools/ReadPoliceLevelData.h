#pragma once
// The wanted score of each offence, from the offence table.
#include "authoring/tools/ReadTXT.h"
#include "engine/core/Ref.h"
#include "game/city/PoliceLevelCtl.h"

namespace city {

class ReadPoliceLevelData : public ReadTXT {
    ENG_COMP(ReadPoliceLevelData, ReadTXT)
  public:
    eng::Ref<PoliceLevelCtl> instance;
    bool runFlag = false;

    /// Column 2, one offence per row (row 3 unused).
    void ReadFile();
    void onFrame() override;
    static void reflect(eng::Reflect<ReadPoliceLevelData>& r);
};

}  // namespace city
