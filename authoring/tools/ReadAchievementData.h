#pragma once
// The achievements' three level thresholds and their cash and gold, one achievement per row.
#include "authoring/tools/ReadTXT.h"
#include "engine/core/Ref.h"
#include "game/menu/AchievementPageController.h"

namespace city {

class ReadAchievementData : public ReadTXT {
    ENG_COMP(ReadAchievementData, ReadTXT)
  public:
    eng::Ref<AchievementPageController> achievementPage;
    bool runflag = false;

    /// Item k at row k + 1: thresholds from c2 to c4 (rising), cash c5, gold c6.
    void Run();

    void onFrame() override;
    static void reflect(eng::Reflect<ReadAchievementData>& r);
};

}  // namespace city
