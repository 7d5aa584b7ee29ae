#pragma once
// Renames the children of root named "dongqingshu" to "xiaoludeng".
#include <unordered_set>
#include <vector>

#include "engine/core/Comp.h"
#include "engine/core/Node.h"
#include "game/city/BlockMapDateNew.h"
#include "game/city/BuildingPoolList.h"

namespace city {

class ChangeName : public eng::Comp {
    ENG_COMP(ChangeName, eng::Comp)
  public:
    eng::Ref<eng::Node> root;
    bool runFlag = false;

    void Run();

    void onFrame() override;
    static void reflect(eng::Reflect<ChangeName>& r);
};

}  // namespace city
