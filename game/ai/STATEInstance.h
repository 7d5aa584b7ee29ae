#pragma once
// Base of the NPC state objects: each knows which AISTATE it is. The states' own work comes with the AI.
#include "game/foundation/GameEnums.h"

namespace city {

class STATEInstance {
  public:
    explicit STATEInstance(AISTATE name = AISTATE::IDLE) : stateName(name) {}
    virtual ~STATEInstance() = default;
    AISTATE stateName;
};

}  // namespace city
