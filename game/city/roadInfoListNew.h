#pragma once
// Every road of the city; a road's position in roadList is its road index in the route tables.
#include <vector>

#include "engine/core/Comp.h"
#include "engine/core/Ref.h"
#include "game/city/RoadInfoNew.h"

namespace city {

class roadInfoListNew : public eng::Comp {
    ENG_COMP(roadInfoListNew, eng::Comp)
  public:
    std::vector<eng::Ref<RoadInfoNew>> roadList;
    /// The scene's road list: the first one created keeps it while it lives.
    static eng::Ref<roadInfoListNew> instance;

    /// Road i, or null for an index out of range or a dangling entry.
    RoadInfoNew* RoadAt(int i) const {
        return i >= 0 && i < static_cast<int>(roadList.size()) ? roadList[static_cast<size_t>(i)].get()
                                                               : nullptr;
    }
    /// Total number of road points over every road.
    int PointCount() const;

    void onCreate() override;
    static void reflect(eng::Reflect<roadInfoListNew>& r);
};

}  // namespace city
