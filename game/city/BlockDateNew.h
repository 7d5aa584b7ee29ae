#pragma once
// One 100-by-100 block of the city grid: the roads through it and what is placed in it. The lists marked run
// time start empty; block streaming and the collectables own them.
#include <vector>
#include "engine/core/Fields.h"

#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "engine/math/Types.h"
#include "game/city/BuildingInfo.h"
#include "game/city/CollectingInfo.h"
#include "game/city/PlayerWallInfo.h"
#include "game/city/RoadInfoNew.h"

namespace city {

class CollectingObject;

class BlockDateNew {
  public:
    std::vector<eng::Ref<RoadInfoNew>> roadList;  ///< every road passing through the block
    std::vector<BuildingInfo> buildingList;
    std::vector<eng::Ref<eng::Node>> enableBuildingList;  ///< run time, parallel to buildingList
    std::vector<BuildingInfo> itemList;
    std::vector<eng::Ref<eng::Node>> enableItemList;               ///< run time, parallel to itemList
    int aiRateIndex = 0;                                           ///< row of the pedestrian spawn table
    int maxAINum = 0;                                              ///< unread
    int maxCarNum = 0;                                             ///< unread
    std::vector<eng::Ref<CollectingObject>> enableCollectingList;  ///< run time
    std::vector<CollectingInfo> collectingInfoList;
    std::vector<PlayerWallInfo> playerWall;
    std::vector<eng::Ref<eng::Node>> enablePlayerWallList;  ///< run time
    std::vector<eng::vec3> motorPos;                        ///< parked motorbikes
    std::vector<eng::quat> motorRot;                        ///< their rotations, parallel to motorPos

    static void reflect(eng::Reflect<BlockDateNew>& r) {
        r.field("roadList", &BlockDateNew::roadList)
            .field("buildingList", &BlockDateNew::buildingList)
            .field("itemList", &BlockDateNew::itemList)
            .field("aiRateIndex", &BlockDateNew::aiRateIndex)
            .field("maxAINum", &BlockDateNew::maxAINum)
            .field("maxCarNum", &BlockDateNew::maxCarNum)
            .field("collectingInfoList", &BlockDateNew::collectingInfoList)
            .field("playerWall", &BlockDateNew::playerWall)
            .field("motorPos", &BlockDateNew::motorPos)
            .field("motorRot", &BlockDateNew::motorRot);
    }
};

}  // namespace city
