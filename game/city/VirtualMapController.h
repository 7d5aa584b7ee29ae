#pragma once
// Places the player on the road network (which segment of which road, and how far along it) and finds spawn
// spots at a given road distance from him in both directions. It also drives block streaming around the
// player.
#include <vector>

#include "engine/core/Comp.h"
#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "engine/math/Types.h"
#include "game/city/BlockMapDateNew.h"
#include "game/city/LocateInfoNew.h"
#include "game/city/roadInfoListNew.h"

namespace city {

class VirtualMapController : public eng::Comp {
    ENG_COMP(VirtualMapController, eng::Comp)
  public:
    eng::Ref<BlockMapDateNew> blockMap;
    eng::Ref<roadInfoListNew> roadList;  ///< unread
    BlockDateNew* curBlock = nullptr;    ///< the block searched last
    BlockDateNew* preBlock = nullptr;    ///< the block under the player at the last block change
    RoadInfoNew* curWay = nullptr;       ///< road of the segment found last
    RoadPointNew* point1 = nullptr;      ///< segment found by the last search, null when none
    RoadPointNew* point2 = nullptr;
    LocateInfoNew playerLocation;               ///< kept from the last locate that found a segment
    RoadPointNew* prePoint1 = nullptr;          ///< unread
    std::vector<LocateInfoNew*> npcProducePos;  ///< spots of the last spot search (entries of locateNewList)
    bool crossFlag = false;                     ///< the last locate found no segment
    bool ffFlag = false;                        ///< unread
    int npcProduceDis = 0;                      ///< unread
    float countTime = 2.f;  ///< seconds since the last locate; 2 locates on the first frame
    std::vector<LocateInfoNew>
        locateNewList;  ///< spot records reused by every search; its length caps the spots
    int locateNewListIndex = 0;
    bool containFlag = false;  ///< unread

    /// Locates the transform's position: playerLocation, crossFlag, point1, point2 and curBlock.
    void GetPlayerLocation(eng::Node* pos);
    /// Locates a world position (the same as GetPlayerLocation).
    void GetPlayerLocation(eng::vec3 p);
    /// Searches one block's roads for the segment bracketing p.
    void CheckInCurBlock(BlockDateNew* block, eng::vec3 p);
    /// Fills npcProducePos with the spots at road distance dis from the player's last location.
    void GetNpcProducePosByRoad(float dis);
    /// One step of the spot walk: from cur, away from pre, with remain distance left.
    void GetPorduceLocate(RoadPointNew* cur, RoadPointNew* pre, float remain);
    /// Unused.
    void GetNpcProducePos(eng::vec3 pos, float dis);
    /// Swaps the streamed blocks around the player.
    void ChangeBlock(eng::vec3 pos);
    /// Places the parked motorbikes of the streamed blocks.
    void CheckMotor();

    static void reflect(eng::Reflect<VirtualMapController>& r);

  private:
    bool RecordSpot(RoadPointNew* a, RoadPointNew* b, float d);
    bool SpotsFull() const { return locateNewListIndex >= static_cast<int>(locateNewList.size()); }
    int visitBudget_ = 0;
};

}  // namespace city
