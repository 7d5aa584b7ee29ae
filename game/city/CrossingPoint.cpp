/*
 * Registers the crossing node and lists its three link arrays by name; the node has no behaviour
 * of its own.
 */
#include "game/city/CrossingPoint.h"
#include "engine/core/Fields.h"

#include "game/city/RoadPointInfo.h"

namespace city {

ENG_REGISTER(CrossingPoint)

void CrossingPoint::reflect(eng::Reflect<CrossingPoint>& r) {
    r.field("linkPoint", &CrossingPoint::linkPoint)
        .field("linkCrossingPoint", &CrossingPoint::linkCrossingPoint)
        .field("linkDis", &CrossingPoint::linkDis);
}

}  // namespace city
