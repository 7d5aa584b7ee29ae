#pragma once
// Lists the parked cars under carStaticPosRoot in the blocks of the older grid they stand in (lookup rule).
#include "engine/core/Comp.h"
#include "engine/core/Node.h"
#include "game/city/BlockMapDate.h"

namespace city {

class InitStaticCarPos : public eng::Comp {
    ENG_COMP(InitStaticCarPos, eng::Comp)
  public:
    eng::Ref<eng::Node> carStaticPosRoot;
    eng::Ref<BlockMapDate> blockDate;
    bool runFlag = false;

    void InitStaticPos();

    void onFrame() override;
    static void reflect(eng::Reflect<InitStaticCarPos>& r);
};

}  // namespace city
