#pragma once
// The older format's list of roads.
#include <vector>

#include "engine/core/Comp.h"
#include "engine/core/Ref.h"
#include "game/city/RoadInfo.h"

namespace city {

class RoadInfoList : public eng::Comp {
    ENG_COMP(RoadInfoList, eng::Comp)
  public:
    std::vector<eng::Ref<RoadInfo>> roadInfoList;
    static void reflect(eng::Reflect<RoadInfoList>& r);
};

}  // namespace city
