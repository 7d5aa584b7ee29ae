/*
 * Maps a kind number to its pool; a number outside the list gives null, and so does an entry that
 * holds no pool.
 */
#include "game/city/BuildingPoolList.h"

#include "engine/core/Fields.h"

namespace city {

ENG_REGISTER(BuildingPoolList)

void BuildingPoolList::reflect(eng::Reflect<BuildingPoolList>& r) {
    r.field("poolList", &BuildingPoolList::poolList);
}

BuildingPool* BuildingPoolList::Pool(int k) const {
    if (k < 0 || k >= static_cast<int>(poolList.size())) return nullptr;
    return poolList[static_cast<size_t>(k)].get();
}

}  // namespace city
