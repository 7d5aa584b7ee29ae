#pragma once
// The five wanted levels' thresholds, police numbers and distances.
#include <vector>

#include "authoring/tools/ReadTXT.h"
#include "engine/core/Ref.h"
#include "game/city/PoliceLevelCtl.h"

namespace city {

class ReadPoliceLevelDate2 : public ReadTXT {
    ENG_COMP(ReadPoliceLevelDate2, ReadTXT)
  public:
    eng::Ref<PoliceLevelCtl> instance;
    bool runFlag = false;

    static constexpr int kLevels = 5;
    /// Wanted level i at row i + 1: threshold, police cars, officers, their stats level, the safe distance.
    void ReadFile();
    /// Rows 1 to 5 of column into elements 0 to 4.
    void ReadCol(std::vector<int>& out, int column);
    void ReadCol(std::vector<float>& out, int column);
    void onFrame() override;
    static void reflect(eng::Reflect<ReadPoliceLevelDate2>& r);
};

}  // namespace city
