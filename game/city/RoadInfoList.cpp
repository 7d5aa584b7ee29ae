/*
 * Reflects the list of road references so that it can be filled from data.
 */
#include "game/city/RoadInfoList.h"
#include "engine/core/Fields.h"

namespace city {

ENG_REGISTER(RoadInfoList)

void RoadInfoList::reflect(eng::Reflect<RoadInfoList>& r) {
    r.field("roadInfoList", &RoadInfoList::roadInfoList);
}

}  // namespace city
