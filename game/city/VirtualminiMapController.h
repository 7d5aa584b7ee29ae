#pragma once
// The maps' road locator: places the player and a tapped target on the road network. Unlike the free-roam
// locator it streams nothing, and it can keep the player on the road of his previous locate when he is just
// off the block's roads.
#include <vector>

#include "engine/core/Comp.h"
#include "engine/core/Ref.h"
#include "engine/math/Types.h"
#include "game/city/BlockMapDateNew.h"
#include "game/city/LocateInfoNew.h"
#include "game/city/roadInfoListNew.h"

namespace city {

class VirtualminiMapController : public eng::Comp {
    ENG_COMP(VirtualminiMapController, eng::Comp)
  public:
    /// The maps' locator: every newly created one takes the field.
    static eng::Ref<VirtualminiMapController> instance;
    eng::Ref<BlockMapDateNew> blockMap;
    eng::Ref<roadInfoListNew> roadList;  ///< unread
    BlockDateNew* curBlock = nullptr;
    BlockDateNew* preBlock = nullptr;  ///< unread
    RoadInfoNew* curWay = nullptr;     ///< road of the segment found last (player or target)
    RoadInfoNew* preWay = nullptr;     ///< road of the player's previous locate
    RoadPointNew* point1 = nullptr;
    RoadPointNew* point2 = nullptr;
    LocateInfoNew playerLocation;
    LocateInfoNew targetLocation;
    RoadPointNew* prePoint1 = nullptr;          ///< unread
    std::vector<LocateInfoNew*> npcProducePos;  ///< unread
    bool crossFlag = false;                     ///< the player's last locate found nothing
    bool targetCrossFlag = false;               ///< the target's last locate found nothing
    int npcProduceDis = 0;                      ///< unread
    bool changeBlockFlag = false;               ///< unread
    float appearCount = 0.f;                    ///< unread
    std::vector<RoadPointNew*> tempPath;        ///< unread
    float countTime = 0.f;                      ///< set to 0 by every locate; unread

    /// Locates the player's position into playerLocation.
    void GetPlayerLocation(eng::vec3 pos);
    /// Locates a target position into targetLocation.
    void GetTargetLocation(eng::vec3 pos);
    /// Player search of one block, then of the road of the previous locate.
    void CheckInCurBlock(BlockDateNew* block, eng::vec3 pos);
    /// Target search of one block.
    void CheckTargetInCurBlock(BlockDateNew* block, eng::vec3 pos);

    void onCreate() override;
    static void reflect(eng::Reflect<VirtualminiMapController>& r);
};

}  // namespace city
