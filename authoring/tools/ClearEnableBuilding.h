#pragma once
// Empties the run-time building list of every block.
#include <unordered_set>
#include <vector>

#include "engine/core/Comp.h"
#include "engine/core/Node.h"
#include "game/city/BlockMapDateNew.h"
#include "game/city/BuildingPoolList.h"

namespace city {

class ClearEnableBuilding : public eng::Comp {
    ENG_COMP(ClearEnableBuilding, eng::Comp)
  public:
    eng::Ref<BlockMapDateNew> block;
    bool runFlag = false;

    /// The step its flag runs.
    void Step();

    void onFrame() override;
    static void reflect(eng::Reflect<ClearEnableBuilding>& r);
};

}  // namespace city
