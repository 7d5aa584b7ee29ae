#pragma once
// The twelve NPC spawn profiles of the city blocks, from the kinds' shares.
#include "authoring/tools/ReadTXT.h"
#include "engine/core/Ref.h"
#include "game/foundation/GameEnums.h"
#include "game/foundation/NPCGenerateInfoList.h"

namespace city {

class ReadNPCRate : public ReadTXT {
    ENG_COMP(ReadNPCRate, ReadTXT)
  public:
    eng::Ref<NPCGenerateInfoList> aiRateList;
    bool initArrayFlag = false;
    bool runflag = false;
    int countSumRate = 0;

    static constexpr int kProfiles = 12;
    static constexpr int kFirstRow = 2, kLastRow = 14;
    using ReadTXT::InitArray;
    /// Sizing: each profile gets one entry per kind with a share in its column.
    void InitArray();
    /// Fill: the kinds in row order, each threshold the running sum of the weights (a share of 0.5 weighs
    /// 100), and the profile's total.
    void Run();
    /// The kinds listed in column (rows 2 to 14 with a share other than 0).
    int CountInfoLength(int column);
    /// The kind of a table row.
    static NPCTYPE GetAIType(int row);
    void onFrame() override;
    static void reflect(eng::Reflect<ReadNPCRate>& r);
};

}  // namespace city
