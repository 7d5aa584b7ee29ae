#pragma once
// The materials of every building and item kind, entry k for kind k.
#include <vector>

#include "engine/core/Comp.h"
#include "game/city/BuildingMatInfo.h"

namespace city {

class BuildingMatPoolList : public eng::Comp {
    ENG_COMP(BuildingMatPoolList, eng::Comp)
  public:
    std::vector<BuildingMatInfo> matPoolList;

    /// The materials of kind k, or none for a kind outside the list.
    const BuildingMatInfo* Mat(int k) const;

    static void reflect(eng::Reflect<BuildingMatPoolList>& r);
};

}  // namespace city
