#pragma once
// Converts the older road graph into the compact network the game reads: points, links and joined ends
// (step 1), the crossing slots ordered forward, left, right (step 2) and the block grid (step 3).
#include "engine/core/Comp.h"
#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "game/city/BlockMapDate.h"
#include "game/city/RoadInfoNew.h"
#include "game/city/roadInfoListNew.h"

namespace city {

class newRoadEdit : public eng::Comp {
    ENG_COMP(newRoadEdit, eng::Comp)
  public:
    eng::Ref<BlockMapDate> sourceDate;  ///< the older grid; its object is the older road root
    eng::Ref<eng::Node> rootObj;  ///< root of the new roads, one child per road named like the older one
    bool runFlag1 = false;
    bool runFlag2 = false;
    bool runFlag3 = false;
    bool drawFlag = false;

    /// Step 1: AddScript, SetRoadInfo, SetRoadList, SetRoadPointRoadInfo, LinkRoad.
    void InitMap();
    void AddScript();
    void SetRoadInfo();
    void SetRoadList();
    void SetRoadPointRoadInfo();
    void LinkRoad();
    /// Joins road end p (index i of road) to the ends of other roads within 20 units.
    void LinkCrossPoint(RoadInfoNew* road, int i);
    /// Step 2: orders the slots of every crossing end.
    void FormatLinkPoint();
    void ReFormatLinkPoint(RoadPointNew& p);
    /// Step 3: rebuilds the block grid from the older one.
    void SetBlockMap();

    void onFrame() override;
    static void reflect(eng::Reflect<newRoadEdit>& r);

  private:
    roadInfoListNew* roads() const;
};

}  // namespace city
