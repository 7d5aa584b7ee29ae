#pragma once
// One pool per building or item kind: entry k serves the kind k of the placement records.
#include <vector>

#include "engine/core/Comp.h"
#include "game/city/BuildingPool.h"

namespace city {

class BuildingPoolList : public eng::Comp {
    ENG_COMP(BuildingPoolList, eng::Comp)
  public:
    std::vector<eng::Ref<BuildingPool>> poolList;

    /// The pool of kind k, or none for a kind outside the list.
    BuildingPool* Pool(int k) const;

    static void reflect(eng::Reflect<BuildingPoolList>& r);
};

}  // namespace city
