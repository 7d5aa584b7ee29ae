/*
 * Holds the materials by kind and looks them up with a bounds check, so a kind outside the list
 * yields null.
 */
#include "game/city/BuildingMatPoolList.h"

namespace city {

ENG_REGISTER(BuildingMatPoolList)

void BuildingMatPoolList::reflect(eng::Reflect<BuildingMatPoolList>& r) {
    r.field("matPoolList", &BuildingMatPoolList::matPoolList);
}

const BuildingMatInfo* BuildingMatPoolList::Mat(int k) const {
    if (k < 0 || k >= static_cast<int>(matPoolList.size())) return nullptr;
    return &matPoolList[static_cast<size_t>(k)];
}

}  // namespace city
