#pragma once
// Lists the parked motorbikes under root in the blocks they stand in (by the lookup rule).
#include <unordered_set>
#include <vector>

#include "engine/core/Comp.h"
#include "engine/core/Node.h"
#include "game/city/BlockMapDateNew.h"
#include "game/city/BuildingPoolList.h"

namespace city {

class EditMotorPos : public eng::Comp {
    ENG_COMP(EditMotorPos, eng::Comp)
  public:
    eng::Ref<BlockMapDateNew> mapData;
    eng::Ref<eng::Node> root;
    bool runFlag = false;
    bool clearFlag = false;

    void Run();
    void Clear();

    void onFrame() override;
    static void reflect(eng::Reflect<EditMotorPos>& r);
};

}  // namespace city
