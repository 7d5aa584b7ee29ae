/*
 * Finds the road segment nearest to the player or to a target for the maps, first in the block
 * under the position and then across the block edges. Each of the two has its own location and its
 * own flag for a failed search. The block, road and segment fields are shared, so they describe
 * whichever locate ran last. Only the player's search remembers a road from one locate to the
 * next.
 */
#include "game/city/VirtualminiMapController.h"
#include "engine/core/Fields.h"

#include <limits>

#include "game/city/RoadLocate.h"

namespace city {

ENG_REGISTER(VirtualminiMapController)

eng::Ref<VirtualminiMapController> VirtualminiMapController::instance;

void VirtualminiMapController::reflect(eng::Reflect<VirtualminiMapController>& r) {
    r.field("blockMap", &VirtualminiMapController::blockMap)
        .field("roadList", &VirtualminiMapController::roadList);
}

void VirtualminiMapController::onCreate() {
    instance = this;
}

void VirtualminiMapController::GetPlayerLocation(eng::vec3 p) {
    countTime = 0.f;
    BlockMapDateNew* map = blockMap.get();
    curBlock = map ? map->GetBlockDate(p) : nullptr;
    crossFlag = true;
    curWay = nullptr;
    point1 = point2 = nullptr;
    CheckInCurBlock(curBlock, p);
    if (crossFlag && map) {
        roadlocate::RetryAcrossEdges(*map, p, curBlock, [&](BlockDateNew* b) {
            CheckInCurBlock(b, p);
            return !crossFlag;
        });
    }
    // On failure the location of an earlier locate is the one snapped, as it was not overwritten.
    if (crossFlag) roadlocate::SnapToRoadEnd(playerLocation);
}

void VirtualminiMapController::GetTargetLocation(eng::vec3 p) {
    countTime = 0.f;
    BlockMapDateNew* map = blockMap.get();
    curBlock = map ? map->GetBlockDate(p) : nullptr;
    targetCrossFlag = true;
    curWay = nullptr;
    point1 = point2 = nullptr;
    CheckTargetInCurBlock(curBlock, p);
    if (targetCrossFlag && map) {
        roadlocate::RetryAcrossEdges(*map, p, curBlock, [&](BlockDateNew* b) {
            CheckTargetInCurBlock(b, p);
            return !targetCrossFlag;
        });
    }
    if (targetCrossFlag) roadlocate::SnapToRoadEnd(targetLocation);
}

// A null block is allowed, since the remembered road can still be searched without one.
void VirtualminiMapController::CheckInCurBlock(BlockDateNew* block, eng::vec3 p) {
    float best = std::numeric_limits<float>::infinity();
    auto take = [&](RoadPointNew* a, RoadPointNew* b, float along) {
        crossFlag = false;
        point1 = a;
        point2 = b;
        prePoint1 = playerLocation.point1;
        playerLocation = LocateInfoNew(a, b, along);
        curWay = a->roadInfo.get();
    };
    if (block) roadlocate::SearchRoads(block->roadList, p, 50.f, best, take);
    // The first road found becomes the remembered one. If both are still null, the next line
    // returns, so preWay is never null where it is dereferenced below.
    if (!preWay) preWay = curWay;
    if (preWay == curWay) return;
    // Just off the block's roads, the road of the previous locate may still hold him within 30.
    roadlocate::SearchRoad(*preWay, p, 30.f, best, take);
    // After a miss on both searches this stores null, and no road is remembered until a later
    // search finds one.
    preWay = curWay;
}

void VirtualminiMapController::CheckTargetInCurBlock(BlockDateNew* block, eng::vec3 p) {
    if (!block) return;
    float best = std::numeric_limits<float>::infinity();
    roadlocate::SearchRoads(block->roadList, p, 50.f, best,
                            [&](RoadPointNew* a, RoadPointNew* b, float along) {
                                targetCrossFlag = false;
                                point1 = a;
                                point2 = b;
                                prePoint1 = targetLocation.point1;
                                targetLocation = LocateInfoNew(a, b, along);
                                curWay = a->roadInfo.get();
                            });
}

}  // namespace city
