#pragma once
// Each city block's spawn profile, from the block table (the grid turned on its side).
#include "authoring/tools/ReadTXT.h"
#include "engine/core/Ref.h"
#include "game/city/BlockMapDateNew.h"

namespace city {

class ReadBlockData : public ReadTXT {
    ENG_COMP(ReadBlockData, ReadTXT)
  public:
    eng::Ref<BlockMapDateNew> blockMapData;
    bool runflag = false;

    static constexpr int kProfiles = 12;
    static constexpr int kMaxLines = 19;
    /// Block (x, y) takes its spawn profile from row x + 1, column 18 - y.
    void Run();
    void onFrame() override;
    static void reflect(eng::Reflect<ReadBlockData>& r);
};

}  // namespace city
