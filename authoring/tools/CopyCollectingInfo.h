#pragma once
// Copies every block's collectingInfoList from the source grid to the target grid.
#include <unordered_set>
#include <vector>

#include "engine/core/Comp.h"
#include "engine/core/Node.h"
#include "game/city/BlockMapDateNew.h"
#include "game/city/BuildingPoolList.h"

namespace city {

class CopyCollectingInfo : public eng::Comp {
    ENG_COMP(CopyCollectingInfo, eng::Comp)
  public:
    eng::Ref<BlockMapDateNew> source;
    eng::Ref<BlockMapDateNew> target;
    bool runFlag = false;

    void Copy();

    void onFrame() override;
    static void reflect(eng::Reflect<CopyCollectingInfo>& r);
};

}  // namespace city
