#pragma once
// Rebuilds placed houses as pool buildings: each child of fangziRoot whose mesh key names a child of
// sourseRoot gets a copy of that child's pool source, with the house's pose, under targetRoot.
#include <string>

#include "engine/core/Comp.h"
#include "engine/core/Node.h"

namespace city {

class ResetBuildingPos : public eng::Comp {
    ENG_COMP(ResetBuildingPos, eng::Comp)
  public:
    eng::Ref<eng::Node> sourseRoot;
    eng::Ref<eng::Node> targetRoot;
    eng::Ref<eng::Node> fangziRoot;
    bool runFlag = false;

    void ResetPos();

    void onFrame() override;
    static void reflect(eng::Reflect<ResetBuildingPos>& r);
};

}  // namespace city
