/*
 * Reflects a road's flags, sidewalk distances and point list, and gives bounds-checked access to
 * the points.
 */
#include "game/city/RoadInfo.h"
#include "engine/core/Fields.h"

#include "game/city/RoadPointInfo.h"

namespace city {

ENG_REGISTER(RoadInfo)

RoadPointInfo* RoadInfo::At(int i) const {
    // An empty list makes LastEndIndex negative, so its result can be passed here unchecked and
    // gives null.
    return i >= 0 && i < static_cast<int>(roadPointList.size()) ? roadPointList[static_cast<size_t>(i)].get()
                                                                : nullptr;
}

void RoadInfo::reflect(eng::Reflect<RoadInfo>& r) {
    r.field("straitRoadFlag", &RoadInfo::straitRoadFlag)
        .field("arrowRoad", &RoadInfo::arrowRoad)
        .field("roadPointList", &RoadInfo::roadPointList)
        .field("minSideWalkDis", &RoadInfo::minSideWalkDis)
        .field("maxSideWalkDis", &RoadInfo::maxSideWalkDis);
}

}  // namespace city
