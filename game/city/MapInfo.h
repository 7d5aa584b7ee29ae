#pragma once
// A list of older road points; it does nothing at run time.
#include <vector>

#include "engine/core/Comp.h"
#include "engine/core/Ref.h"

namespace city {

class RoadPointInfo;

class MapInfo : public eng::Comp {
    ENG_COMP(MapInfo, eng::Comp)
  public:
    std::vector<eng::Ref<RoadPointInfo>> list;
    static void reflect(eng::Reflect<MapInfo>& r);
};

}  // namespace city
