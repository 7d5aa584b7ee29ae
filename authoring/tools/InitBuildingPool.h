#pragma once
// The oldest pool tool: its step clears the flag and does nothing else.
#include <vector>

#include "engine/core/Comp.h"
#include "game/city/BuildingPool.h"

namespace city {

class InitBuildingPool : public eng::Comp {
    ENG_COMP(InitBuildingPool, eng::Comp)
  public:
    std::vector<eng::Ref<BuildingPool>> poolList;
    bool runFlag = false;

    /// Empty.
    void InitPool() {}

    void onFrame() override;
    static void reflect(eng::Reflect<InitBuildingPool>& r);
};

}  // namespace city
