/*
 * Registers the component and names its point list as a field.
 */
#include "game/city/MapInfo.h"
#include "engine/core/Fields.h"

#include "game/city/RoadPointInfo.h"

namespace city {

ENG_REGISTER(MapInfo)

void MapInfo::reflect(eng::Reflect<MapInfo>& r) {
    r.field("list", &MapInfo::list);
}

}  // namespace city
