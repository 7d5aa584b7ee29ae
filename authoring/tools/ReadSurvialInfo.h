#pragma once
// The survival missions' groups and waves, from the wave table (one line per wave).
#include <vector>

#include "authoring/tools/ReadTXT.h"
#include "engine/core/Ref.h"
#include "game/missions/SurvivalModeInfo.h"

namespace city {

class ReadSurvialInfo : public ReadTXT {
    ENG_COMP(ReadSurvialInfo, ReadTXT)
  public:
    std::vector<eng::Ref<SurvivalModeInfo>> survivalMode;
    bool initDataFlag = false;
    bool initDataFlag2 = false;
    bool initDataFlag3 = false;
    bool initDataFlag4 = false;
    int stape = -1;  ///< the last step done

    /// Step 1: each mission gets its groups.
    void Run();
    /// Step 2: each group gets its waves.
    void InitWaves();
    /// Step 3: each wave gets its one NPC entry.
    void InitAIInfos();
    /// Step 4: each wave line fills its wave: kind, delay, and the mission's level.
    void InitAIDatas();

  private:
    struct Line;
    std::vector<Line> Lines();
    NPCWaveInfo* Wave(const Line& at, int m, int g, int w);
    void onFrame() override;
    static void reflect(eng::Reflect<ReadSurvialInfo>& r);
};

}  // namespace city
