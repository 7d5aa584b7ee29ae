/*
 * Places the player on the road network, finds spots at a given road distance from him and streams
 * the city blocks around him. onFrame advances two fades and then, on a timer, runs a locate; a
 * locate that lands in another block first swaps the streamed blocks and then searches the roads
 * for his segment. The spot search works from the location the last locate left, so it gives
 * nothing before one has succeeded. Streaming compares the current block lists with the previous
 * ones, and the objects fade through material lists they share, so a new block change first
 * settles whatever is still fading.
 */
#include "game/city/VirtualMapController.h"
#include "engine/core/Fields.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/MeshDraw.h"
#include "game/ai/AICarPoolController.h"
#include "game/city/BuildingMatPoolList.h"
#include "game/city/BuildingPoolList.h"
#include "game/city/CollectingObjPool.h"
#include "game/city/CollectingObject.h"
#include "game/city/RoadLocate.h"
#include "game/city/StreetLight.h"
#include "game/city/StreetLightRecycle.h"
#include "game/foundation/GlobalDefine.h"
#include "game/foundation/GlobalInf.h"
#include "game/missions/GameSenceTutorialController.h"
#include "game/player/PlayerController.h"

namespace city {

ENG_REGISTER(VirtualMapController)

void VirtualMapController::reflect(eng::Reflect<VirtualMapController>& r) {
    r.field("blockMap", &VirtualMapController::blockMap)
        .field("roadList", &VirtualMapController::roadList)
        .field("locateNewList", &VirtualMapController::locateNewList)
        .field("buildingMatPoolList", &VirtualMapController::buildingMatPoolList)
        .field("appearMatList", &VirtualMapController::appearMatList)
        .field("disappearMatList", &VirtualMapController::disappearMatList)
        .field("buildingPoolList", &VirtualMapController::buildingPoolList)
        .field("playerWallPool", &VirtualMapController::playerWallPool);
}

// A null node returns before countTime is reset, so the timer in onFrame asks again on the next
// frame.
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
        // Streaming runs before the road search and does not depend on its result: a player far
        // from any road still gets his blocks. preBlock is set afterwards, so staying in one block
        // streams only once.
        ChangeBlock(p);
        preBlock = curBlock;
    }
    // True means "nothing found yet"; a hit in CheckInCurBlock clears it. The segment fields are
    // cleared too, while playerLocation keeps its old value for the case that the whole search
    // fails.
    crossFlag = true;
    curWay = nullptr;
    point1 = point2 = nullptr;
    CheckInCurBlock(curBlock, p);
    if (crossFlag && map) {
        // The callback searches one neighbouring block and reports whether a segment has now been
        // found.
        roadlocate::RetryAcrossEdges(*map, p, curBlock, [&](BlockDateNew* b) {
            CheckInCurBlock(b, p);
            return !crossFlag;
        });
    }
    // With no segment anywhere, playerLocation still holds the last successful locate, and it is
    // that older location which is snapped.
    if (crossFlag) roadlocate::SnapToRoadEnd(playerLocation);
}

// best starts at infinity for each block, so a search of a neighbour is not held to the result of
// an earlier block. The callback writes the segment, the location and the road together, so they
// describe the same hit, and a later hit replaces an earlier one as a whole.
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

// Spots live in locateNewList, which is filled in place and never grown here, because
// npcProducePos holds pointers to its entries. Resizing that list would leave those pointers
// dangling, and the next spot search overwrites the records. False means that all records are
// used.
bool VirtualMapController::RecordSpot(RoadPointNew* a, RoadPointNew* b, float d) {
    if (SpotsFull()) return false;
    LocateInfoNew& spot = locateNewList[static_cast<size_t>(locateNewListIndex++)];
    spot = LocateInfoNew(a, b, d);
    npcProducePos.push_back(&spot);
    return true;
}

// Looks in both directions from the player: towards point1, then towards point2. With the player
// 30 along a segment of 100 and dis 20, the spots lie 10 from point1 and 50 from point2. With dis
// 50 the first direction walks on past point1 with 20 left, and the second gives a spot 20 from
// point2.
void VirtualMapController::GetNpcProducePosByRoad(float dis) {
    npcProducePos.clear();
    locateNewListIndex = 0;
    RoadPointNew* p1 = playerLocation.point1;
    RoadPointNew* p2 = playerLocation.point2;
    if (!p1 || !p2) return;  // never located: no spots
    // The walk may not visit more points than the network holds, whatever the data.
    roadInfoListNew* list = roadInfoListNew::instance.get();
    // The budget is set once, so both directions share it. Without a road list it falls back to
    // 65536 visits.
    visitBudget_ = list ? std::max(list->PointCount(), 1) : 1 << 16;
    const float d = std::fabs(playerLocation.distanceFromPoint1);

    // Tells whether the road goes on beyond a point. Where the only link leads back to the
    // player's own segment, that direction ends without a spot.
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

    // The same for the other direction, with s - d as the distance to point2. The points are
    // swapped, because a spot's distance is measured from its first point.
    const float s = p1->GetRoadPointDistance(p2);
    if (dis < std::fabs(s - d))
        RecordSpot(p2, p1, std::max(s - d - dis, 0.f));
    else if (hasOtherLink(p2, p1))
        GetPorduceLocate(p2, p1, dis - (s - d));
}

// Walks depth first along each link except the one it came by, so one call can record a spot on
// every branch. With 50 left and a link of 30, it goes on from the next point with 20; if the link
// after that is 40 long, the spot lies 20 along it.
void VirtualMapController::GetPorduceLocate(RoadPointNew* cur, RoadPointNew* pre, float remain) {
    if (!cur || SpotsFull()) return;
    // A network with loops could lead the recursion round for a long time on a large distance.
    // Once the budget is spent it stays below zero, so the calls still open on the stack stop at
    // their next step too.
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
        // A remainder equal to the step moves on to the next point with 0 left, so a spot recorded
        // below lies short of the far end of its link.
        if (remain >= step) {
            GetPorduceLocate(n, cur, remain - step);
        } else if (!cur->IsRoadEnd() && !n->IsRoadEnd()) {
            RecordSpot(cur, n, std::max(remain, 0.f));
        } else {
            RecordAtInnerPoint(cur, n);
        }
    }
}

void VirtualMapController::RecordAtInnerPoint(RoadPointNew* cur, RoadPointNew* n) {
    // No spot inside an end segment, next to its crossing: the walk ending there takes the segment's inner
    // point instead. Dropping it left a dead stretch halfway along every block, where every walk of the
    // on-foot distance ends by a crossing and a player standing there saw nobody come out in front.
    RoadPointNew* inner = cur->IsRoadEnd() ? n : cur;
    // The two points are sorted so that the spot starts at the inner one, whichever way the walk
    // was going.
    RoadPointNew* end = inner == cur ? n : cur;
    if (inner->IsRoadEnd()) return;  // a road of two points has no inner point
    // On a road of three points the inner point lies by both crossings: still none there.
    const RoadInfoNew* road = inner->roadInfo.get();
    if (!road || road->roadPointList.size() < 4) return;
    // Distance 0 puts the spot on the inner point itself, with the crossing's end as its second
    // point.
    RecordSpot(inner, end, 0.f);
}

void VirtualMapController::GetNpcProducePos(eng::vec3, float) {}

// --- block streaming -------------------------------------------------------------------------------------

namespace {

bool contains(const VirtualMapController::BlockList& list, const BlockDateNew* b) {
    return std::find(list.begin(), list.end(), b) != list.end();
}

/// Every mesh of the object draws with m from now on; a missing material changes nothing.
void setMat(eng::Node* obj, const eng::Ref<eng::Shading>& m) {
    if (!obj || !m) return;
    std::shared_ptr<eng::Shading> shared = m->shared_from_this();
    for (eng::MeshDraw* d : obj->findAllBelow<eng::MeshDraw>(true)) d->setShared(shared);
}

// Sets the alpha of the listed materials. As setMat hands the same material to many meshes, one
// call here fades everything that draws with it.
void setWhite(const std::vector<eng::Ref<eng::Shading>>& mats, float alpha) {
    for (const auto& m : mats)
        if (m) m->setColour(eng::Colour(1.f, 1.f, 1.f, alpha));
}

}  // namespace

// Cells outside the grid are dropped, so the list is shorter at the city's edge. A player in the
// corner cell (0, 0) gets 9 blocks of the 25 in the full square.
void VirtualMapController::AddInCurBlock(int x, int y) {
    BlockMapDateNew* map = blockMap.get();
    if (!map || x < 0 || y < 0 || x >= map->Columns() || y >= map->Rows()) return;
    curBuildingBlockList.push_back(map->BlockAt(x, y));
}

void VirtualMapController::AddInCurItemBlock(int x, int y) {
    BlockMapDateNew* map = blockMap.get();
    if (!map || x < 0 || y < 0 || x >= map->Columns() || y >= map->Rows()) return;
    curItemBlockList.push_back(map->BlockAt(x, y));
}

// Collects the square of blocks around pos. The normal case takes 5 by 5 blocks for buildings, the
// outer ring of 16 first and the inner 9 at the end, and 3 by 3 for items. On a small phone only
// the inner 9 building blocks are listed and the item list is not touched.
void VirtualMapController::GetCurBlockList(eng::vec3 pos) {
    curBuildingBlockList.clear();
    BlockMapDateNew* map = blockMap.get();
    const std::optional<eng::vec2> at = map ? map->GetBlockIndex(pos) : std::nullopt;
    if (!at) return;
    const int c = static_cast<int>(at->x);
    const int r = static_cast<int>(at->y);
    if (!GlobalDefine::smallPhoneFlag) {
        for (int y = r - 2; y <= r + 2; ++y) AddInCurBlock(c - 2, y);
        for (int y = r - 2; y <= r + 2; ++y) AddInCurBlock(c + 2, y);
        // The side columns already hold the corners, so the top and bottom rows add just the three
        // cells between them; no block is listed twice.
        for (int x = c - 1; x <= c + 1; ++x) {
            AddInCurBlock(x, r - 2);
            AddInCurBlock(x, r + 2);
        }
        curItemBlockList.clear();
        for (int x = c - 1; x <= c + 1; ++x)
            for (int y = r - 1; y <= r + 1; ++y) AddInCurItemBlock(x, y);
    }
    for (int x = c - 1; x <= c + 1; ++x)
        for (int y = r - 1; y <= r + 1; ++y) AddInCurBlock(x, y);
}

// Entry j of the enabled list was made from entry j of buildingList, and that index finds the pool
// the object goes back to. An object without a pool is only switched off. Clearing the list makes
// a second call harmless and leaves the block ready to be placed again.
void VirtualMapController::RecycleBuildings(BlockDateNew* b) {
    BuildingPoolList* pools = buildingPoolList.get();
    for (size_t j = 0; j < b->enableBuildingList.size(); ++j) {
        eng::Node* n = b->enableBuildingList[j].get();
        if (!n) continue;
        BuildingPool* pool =
            pools && j < b->buildingList.size() ? pools->Pool(b->buildingList[j].index) : nullptr;
        if (pool)
            pool->RecycleObj(n);
        else
            n->setActiveTree(false);
    }
    b->enableBuildingList.clear();
}

void VirtualMapController::RecycleItems(BlockDateNew* b) {
    BuildingPoolList* pools = buildingPoolList.get();
    for (size_t j = 0; j < b->enableItemList.size(); ++j) {
        eng::Node* n = b->enableItemList[j].get();
        if (!n) continue;  // none: never placed, or a prop that recycled itself
        BuildingPool* pool = pools && j < b->itemList.size() ? pools->Pool(b->itemList[j].index) : nullptr;
        if (pool)
            pool->RecycleObj(n);
        else
            n->setActiveTree(false);
    }
    b->enableItemList.clear();
}

// Unlike buildings, these need no parallel index: a collectable carries its own type for the pool,
// and the walls share one pool.
void VirtualMapController::RecycleCollectingAndWalls(BlockDateNew* b) {
    CollectingObjPool* cpool = CollectingObjPool::instance.get();
    for (auto& c : b->enableCollectingList)
        if (CollectingObject* o = c.get(); o && cpool) cpool->RecycleCollectingObj(o, o->type);
    b->enableCollectingList.clear();
    for (auto& w : b->enablePlayerWallList) {
        if (!w) continue;
        if (BuildingPool* wp = playerWallPool.get())
            wp->RecycleObj(w.get());
        else
            w->setActiveTree(false);
    }
    b->enablePlayerWallList.clear();
}

// Appends one entry to out for each info, null included, so out must be empty at the start for the
// indexes to match; the recycle methods rely on that match. Objects start with their kind's
// fade-in material where there is one.
void VirtualMapController::PlaceKinds(const std::vector<BuildingInfo>& infos,
                                      std::vector<eng::Ref<eng::Node>>& out, BlockDateNew* block,
                                      bool items) {
    BuildingPoolList* pools = buildingPoolList.get();
    BuildingMatPoolList* mats = buildingMatPoolList.get();
    for (const BuildingInfo& info : infos) {
        BuildingPool* pool = pools ? pools->Pool(info.index) : nullptr;
        eng::Node* n = pool ? pool->GetObj() : nullptr;
        if (!n) {
            // A kind outside the pool list places nothing; the slot keeps the lists parallel.
            eng::Log::once("VirtualMapController.kind." + std::to_string(info.index),
                           "VirtualMapController: no pool for kind " + std::to_string(info.index));
            out.emplace_back(nullptr);
            continue;
        }
        n->setPos(info.position);
        n->setEuler(info.rotation);
        if (const BuildingMatInfo* m = mats ? mats->Mat(info.index) : nullptr) setMat(n, m->appearMat);
        out.emplace_back(n);
        if (!items) continue;
        // Taken after the append, so it is the object's own index in out. The lights on the object
        // get it with the block, which together name the entry that holds the object.
        const int slot = static_cast<int>(out.size()) - 1;
        for (StreetLight* l : n->findAllBelow<StreetLight>(true)) l->SetBlockSlot(block, slot);
        for (StreetLightRecycle* l : n->findAllBelow<StreetLightRecycle>(true)) l->SetBlockSlot(block, slot);
    }
}

// Gives the placed objects of a block the material for a stage: 0 for appearing, 1 for
// disappearing, any other value for the target material. Null slots and kinds without a material
// entry are skipped.
static void setKindMats(BlockDateNew* b, const BuildingMatPoolList* mats, bool items, int which) {
    if (!mats) return;
    const auto& infos = items ? b->itemList : b->buildingList;
    const auto& objs = items ? b->enableItemList : b->enableBuildingList;
    for (size_t j = 0; j < objs.size() && j < infos.size(); ++j) {
        const BuildingMatInfo* m = mats->Mat(infos[j].index);
        if (!m || !objs[j]) continue;
        setMat(objs[j].get(), which == 0 ? m->appearMat : which == 1 ? m->disappearMat : m->targetMat);
    }
}

CollectingObject* VirtualMapController::SetCollectingObj(const CollectingInfo& info, BlockDateNew* block) {
    CollectingObjPool* cpool = CollectingObjPool::instance.get();
    CollectingObject* o = cpool ? cpool->GetCollectingObj(info.type) : nullptr;
    if (!o) return nullptr;
    o->node()->setPos(info.pos);
    o->index = info.index;
    o->node()->setActiveTree(true);
    // The object comes from a pool, so label and box are put back to full alpha and scale,
    // whatever an earlier use left.
    for (eng::Node* part : {o->label.get(), o->box.get()}) {
        if (!part) continue;
        if (auto* d = part->find<eng::MeshDraw>())
            if (eng::Shading* s = d->shared()) s->setAlpha(1.f);
        part->setLocalScale(eng::vec3(1.f));
    }
    o->blockData = block;
    return o;
}

// Both fades start over here, and their materials are shared, so the blocks of an unfinished fade
// are settled before new ones join. A step of one column well inside the grid brings in 5 building
// blocks and drops 5, while the other 20 stay as they are.
void VirtualMapController::ChangeBlock(eng::vec3 pos) {
    const BuildingMatPoolList* mats = buildingMatPoolList.get();
    appearCount = 0.f;
    changeBlockFlag = true;
    disappearFlag = true;
    disappearCount = 1.f;
    GetCurBlockList(pos);
    setWhite(appearMatList, 0.f);
    setWhite(disappearMatList, 1.f);
    // Recycling comes before placing, because a block still fading out may be among the new ones.
    // Its enabled lists must be empty by then, or the new objects would be appended behind the old
    // ones and lose their matching index.
    for (BlockDateNew* b : disappearBlock) {
        RecycleBuildings(b);
        RecycleCollectingAndWalls(b);
    }
    disappearBlock.clear();
    // Buildings of a block that dropped out stay placed until the fade-out ends or the next change
    // comes; its collectables and walls go back to their pools at once.
    for (BlockDateNew* b : preBuildingBlockList) {
        if (contains(curBuildingBlockList, b)) continue;
        disappearBlock.push_back(b);
        setKindMats(b, mats, false, 1);
        RecycleCollectingAndWalls(b);
    }
    // Blocks still fading in jump to their target material, since the fade-in material has just
    // gone back to alpha 0 for the blocks placed below.
    for (BlockDateNew* b : appearBlock) setKindMats(b, mats, false, 2);
    appearBlock.clear();
    for (BlockDateNew* b : curBuildingBlockList) {
        if (contains(preBuildingBlockList, b)) continue;
        // A block without buildings has nothing to fade, but its collectables and walls are still
        // placed below.
        if (!b->buildingList.empty()) {
            appearBlock.push_back(b);
            PlaceKinds(b->buildingList, b->enableBuildingList, b, false);
        }
        for (const CollectingInfo& info : b->collectingInfoList) {
            // The type picks the player's record of collected pieces, and info.index is the entry
            // in it. Types without a record here are skipped.
            const std::vector<int>* data = info.type == COLLECTTYPE::HANDGUN ? &GlobalInf::collectHandGunData
                                           : info.type == COLLECTTYPE::MACHINEGUN
                                               ? &GlobalInf::collectMachineGunData
                                           : info.type == COLLECTTYPE::CAR ? &GlobalInf::collectCarData
                                                                           : nullptr;
            if (!data) continue;
            if (info.index < 0 || info.index >= static_cast<int>(data->size())) {
                eng::Log::debug("VirtualMapController: collectable " + std::to_string(info.index) +
                                " is outside its collection; skipped");
                continue;
            }
            if ((*data)[static_cast<size_t>(info.index)] != 0) continue;  // taken: never placed again
            if (CollectingObject* o = SetCollectingObj(info, b)) b->enableCollectingList.emplace_back(o);
        }
        for (const PlayerWallInfo& w : b->playerWall) {
            eng::Node* n = playerWallPool ? playerWallPool->GetObj() : nullptr;
            // The walls need no placeholder entries, so the loop ends at the first one the pool
            // cannot supply.
            if (!n) break;
            n->setPos(w.position);
            n->setEuler(w.rotation);
            b->enablePlayerWallList.emplace_back(n);
        }
    }
    // Saved only now, as the loops above compare the new list with the old one.
    preBuildingBlockList = curBuildingBlockList;
    CheckMotor();
    if (!GlobalDefine::smallPhoneFlag) ChangeItemBlock();
}

// Relies on ChangeBlock having filled curItemBlockList and reset the shared fades. It keeps the
// same order: recycle old leavers, mark new leavers, finish the blocks still appearing, then place
// the new ones.
void VirtualMapController::ChangeItemBlock() {
    const BuildingMatPoolList* mats = buildingMatPoolList.get();
    for (BlockDateNew* b : disappearItemBlock) RecycleItems(b);
    disappearItemBlock.clear();
    for (BlockDateNew* b : preItemBlockList) {
        if (contains(curItemBlockList, b)) continue;
        disappearItemBlock.push_back(b);
        setKindMats(b, mats, true, 1);
    }
    for (BlockDateNew* b : appearItemBlock) setKindMats(b, mats, true, 2);
    appearItemBlock.clear();
    for (BlockDateNew* b : curItemBlockList) {
        if (contains(preItemBlockList, b) || b->itemList.empty()) continue;
        appearItemBlock.push_back(b);
        PlaceKinds(b->itemList, b->enableItemList, b, true);
    }
    preItemBlockList = curItemBlockList;
}

void VirtualMapController::CheckMotor() {
    if (GameSenceTutorialController::instance) return;
    AICarPoolController* cars = AICarPoolController::instance.get();
    if (!cars) return;
    // Goes through all current blocks, not just the new ones, at each block change. A motorbike
    // without a stored rotation gets the identity.
    for (BlockDateNew* b : curBuildingBlockList)
        for (size_t i = 0; i < b->motorPos.size(); ++i)
            cars->GetMotor(b->motorPos[i],
                           i < b->motorRot.size() ? b->motorRot[i] : eng::quat(1.f, 0.f, 0.f, 0.f));
}

void VirtualMapController::onFrame() {
    const float dt = time().dt();
    const BuildingMatPoolList* mats = buildingMatPoolList.get();
    // The counter is used directly as alpha, so it rises by one per second. At frames of 0.25 s it
    // goes 0.25, 0.5, 0.75, 1 and ends on the fourth frame, where the blocks change to their
    // target material.
    if (changeBlockFlag && appearCount < kAppearEnd) {
        appearCount += dt;
        setWhite(appearMatList, appearCount);
        if (appearCount >= kAppearEnd) {
            changeBlockFlag = false;
            for (BlockDateNew* b : appearBlock) setKindMats(b, mats, false, 2);
            appearBlock.clear();
            if (!GlobalDefine::smallPhoneFlag) {
                for (BlockDateNew* b : appearItemBlock) setKindMats(b, mats, true, 2);
                appearItemBlock.clear();
            }
        }
    }
    // The mirror of the fade above, from 1 down to 0.05. The buildings and items go back to their
    // pools only here, when they are almost invisible.
    if (disappearFlag && disappearCount > kDisappearEnd) {
        disappearCount -= dt;
        setWhite(disappearMatList, disappearCount);
        if (disappearCount <= kDisappearEnd) {
            disappearFlag = false;
            for (BlockDateNew* b : disappearBlock) RecycleBuildings(b);
            disappearBlock.clear();
            if (!GlobalDefine::smallPhoneFlag) {
                for (BlockDateNew* b : disappearItemBlock) RecycleItems(b);
                disappearItemBlock.clear();
            }
        }
    }
    // The locate resets countTime itself. While there is no player the count runs on, so the first
    // frame that has one locates him. Coming after the fades, a block change made here is first
    // advanced on the next frame.
    countTime += dt;
    if (countTime > kLocateInterval)
        if (PlayerController* p = PlayerController::instance.get()) GetPlayerLocation(p->node());
}

}  // namespace city
