/*
 * Reflects the two approach lists of a light group, which LightSystem reads by position.
 */
#include "game/city/LightPoint.h"

#include "engine/core/Fields.h"
#include "game/city/RoadPointInfo.h"

namespace city {

void LightPoint::reflect(eng::Reflect<LightPoint>& r) {
    r.field("CrossPoint", &LightPoint::CrossPoint).field("dummyCrossPoint", &LightPoint::dummyCrossPoint);
}

}  // namespace city
