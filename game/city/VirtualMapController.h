#pragma once
// Places the player on the road network (which segment of which road, and how far along it) and finds spawn
// spots at a given road distance from him in both directions. It also drives block streaming around the
// player.
#include <vector>

#include "engine/core/Comp.h"
#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "engine/math/Types.h"
#include "engine/render/Shading.h"
#include "game/city/BlockMapDateNew.h"
#include "game/city/LocateInfoNew.h"
#include "game/city/roadInfoListNew.h"

namespace city {
class BuildingPool;
class BuildingPoolList;
class BuildingMatPoolList;
class CollectingObject;
class CollectingInfo;
}  // namespace city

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
    // --- block streaming ---------------------------------------------------------------------------
    static constexpr float kLocateInterval = 2.f;
    static constexpr float kAppearEnd = 0.95f;
    static constexpr float kDisappearEnd = 0.05f;
    using BlockList = std::vector<BlockDateNew*>;
    BlockList curBuildingBlockList, preBuildingBlockList, appearBlock, disappearBlock;
    BlockList curItemBlockList, preItemBlockList, appearItemBlock, disappearItemBlock;
    eng::Ref<BuildingMatPoolList> buildingMatPoolList;
    std::vector<eng::Ref<eng::Shading>> appearMatList;     ///< every kind's fade-in material
    std::vector<eng::Ref<eng::Shading>> disappearMatList;  ///< every kind's fade-out material, same order
    eng::Ref<BuildingPoolList> buildingPoolList;
    eng::Ref<BuildingPool> playerWallPool;
    bool changeBlockFlag = false;
    float appearCount = 0.f;
    bool disappearFlag = false;
    float disappearCount = 1.f;

    /// Swaps the streamed blocks around the player: the ten steps of a block change.
    void ChangeBlock(eng::vec3 pos);
    /// Fills the current building and item block lists around pos.
    void GetCurBlockList(eng::vec3 pos);
    void AddInCurBlock(int x, int y);
    void AddInCurItemBlock(int x, int y);
    /// The item half of a block change.
    void ChangeItemBlock();
    /// Places one collectable of block; none when the pool gives none.
    CollectingObject* SetCollectingObj(const CollectingInfo& info, BlockDateNew* block);
    /// Asks the car pool for every parked motorbike of the current blocks (not while the tutorial runs).
    void CheckMotor();
    /// The fades and the locate timer.
    void onFrame() override;

    static void reflect(eng::Reflect<VirtualMapController>& r);

  private:
    void RecycleBuildings(BlockDateNew* b);
    void RecycleItems(BlockDateNew* b);
    void RecycleCollectingAndWalls(BlockDateNew* b);
    void PlaceKinds(const std::vector<BuildingInfo>& infos, std::vector<eng::Ref<eng::Node>>& out,
                    BlockDateNew* block, bool items);
    bool RecordSpot(RoadPointNew* a, RoadPointNew* b, float d);
    /// Records the spot of a walk that ends inside the end segment (cur, n): at its inner point.
    void RecordAtInnerPoint(RoadPointNew* cur, RoadPointNew* n);
    bool SpotsFull() const { return locateNewListIndex >= static_cast<int>(locateNewList.size()); }
    int visitBudget_ = 0;
};

}  // namespace city
