#include "game/city/VirtualMapController.h"
#include "engine/core/Fields.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Log.h"
#include "game/city/RoadLocate.h"

namespace city {

ENG_REGISTER(VirtualMapController)

void VirtualMapController::reflect(eng::Reflect<VirtualMapController>& r) {
    r.field("blockMap", &VirtualMapController::blockMap)
        .field("roadList", &VirtualMapController::roadList)
        .field("locateNewList", &VirtualMapController::locateNewList);
}

void VirtualMapController::GetPlayerLocation(eng::Node* pos) {
    if (!pos) return;
    GetPlayerLocation(pos->pos());
}

void VirtualMapController::GetPlayerLocation(eng::vec3 p) {
    countTime = 0.f;
    BlockMapDateNew* map = blockMap.get();
    curBlock = map ? map->GetBlockDate(p) : nullptr;
    // Off the grid there is no block to stream; the previous blocks stay.
    if (curBlock && curBlock != preBlock) {
        ChangeBlock(p);
        preBlock = curBlock;
    }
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
    if (crossFlag) roadlocate::SnapToRoadEnd(playerLocation);
}

void VirtualMapController::CheckInCurBlock(BlockDateNew* block, eng::vec3 p) {
    if (!block) return;
    float best = std::numeric_limits<float>::infinity();
    roadlocate::SearchRoads(block->roadList, p, 50.f, best,
                            [&](RoadPointNew* a, RoadPointNew* b, float along) {
                                crossFlag = false;
                                point1 = a;
                                point2 = b;
                                prePoint1 = playerLocation.point1;
                                playerLocation = LocateInfoNew(a, b, along);
                                curWay = a->roadInfo.get();
                            });
}

bool VirtualMapController::RecordSpot(RoadPointNew* a, RoadPointNew* b, float d) {
    if (SpotsFull()) return false;
    LocateInfoNew& spot = locateNewList[static_cast<size_t>(locateNewListIndex++)];
    spot = LocateInfoNew(a, b, d);
    npcProducePos.push_back(&spot);
    return true;
}

void VirtualMapController::GetNpcProducePosByRoad(float dis) {
    npcProducePos.clear();
    locateNewListIndex = 0;
    RoadPointNew* p1 = playerLocation.point1;
    RoadPointNew* p2 = playerLocation.point2;
    if (!p1 || !p2) return;  // never located: no spots
    // The walk may not visit more points than the network holds, whatever the data.
    roadInfoListNew* list = roadInfoListNew::instance.get();
    visitBudget_ = list ? std::max(list->PointCount(), 1) : 1 << 16;
    const float d = std::fabs(playerLocation.distanceFromPoint1);

    auto hasOtherLink = [](const RoadPointNew* from, const RoadPointNew* except) {
        for (int i = 0; i < from->SlotCount(); ++i) {
            RoadPointNew* n = from->GetLinkPoint(i);
            if (n && n != except) return true;
        }
        return false;
    };

    if (dis < d)
        RecordSpot(p1, p2, std::max(d - dis, 0.f));
    else if (hasOtherLink(p1, p2))
        GetPorduceLocate(p1, p2, dis - d);
    if (SpotsFull()) return;

    const float s = p1->GetRoadPointDistance(p2);
    if (dis < std::fabs(s - d))
        RecordSpot(p2, p1, std::max(s - d - dis, 0.f));
    else if (hasOtherLink(p2, p1))
        GetPorduceLocate(p2, p1, dis - (s - d));
}

void VirtualMapController::GetPorduceLocate(RoadPointNew* cur, RoadPointNew* pre, float remain) {
    if (!cur || SpotsFull()) return;
    if (--visitBudget_ < 0) {
        eng::Log::once("VirtualMapController.walkBudget", "spot walk stopped: it visited every road point");
        return;
    }
    for (int i = 0; i < cur->SlotCount(); ++i) {
        if (SpotsFull()) return;
        RoadPointNew* n = cur->GetLinkPoint(i);
        if (!n || n == pre) continue;
        // Having left a road end, never hop from road end to road end again.
        if (pre && pre->SlotCount() >= 3 && n->SlotCount() > 2) continue;
        if (n->roadInfo.get() != cur->roadInfo.get()) {
            GetPorduceLocate(n, cur, remain);  // a hop across a crossing costs nothing
            continue;
        }
        const float step = cur->GetRoadPointDistance(n);
        if (remain >= step) {
            GetPorduceLocate(n, cur, remain - step);
        } else if (!cur->IsRoadEnd() && !n->IsRoadEnd()) {
            // No spots on a road's end segments, next to the crossings.
            RecordSpot(cur, n, std::max(remain, 0.f));
        }
    }
}

void VirtualMapController::GetNpcProducePos(eng::vec3, float) {}

void VirtualMapController::ChangeBlock(eng::vec3) {
    // placeholder: swap the streamed building, item and wall blocks around the player (block streaming)
}

void VirtualMapController::CheckMotor() {
    // placeholder: the blocks' parked-motorbike poses go to the car pool with the block content.
}

}  // namespace city
