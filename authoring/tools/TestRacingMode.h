#pragma once
// Lays labels along a driving route: from point 3 of road 187 it walks 53 steps through the network,
// turning at crossings by a rotating order, then puts a copy of source every dis units along the walked
// points, alternately off to the sides.
#include <vector>

#include "engine/core/Comp.h"
#include "engine/core/Ref.h"
#include "engine/math/Types.h"
#include "game/city/RoadPointNew.h"
#include "game/city/roadInfoListNew.h"

namespace city {

class TestRacingMode : public eng::Comp {
    ENG_COMP(TestRacingMode, eng::Comp)
  public:
    std::vector<RoadPointNew*> roadPointList;  ///< the walked points (working list, not saved)
    eng::Ref<roadInfoListNew> allRoadList;
    eng::Ref<eng::Node> source;  ///< the label copied along the route
    eng::Ref<eng::Node> pa;      ///< the labels' parent
    bool runFlag = false;

    static constexpr int kRoad = 187, kStartPoint = 3, kSteps = 53;

    /// The walk, then PutLightLabel(20). A network of fewer than 188 roads, or a road 187 of fewer than
    /// four points, ends the step at once (reported).
    void InitRoadPoint();
    /// Label positions every dis units along the walked points (pairs of two crossing points skipped), then
    /// a copy of source at each, named by its number. Returns the positions.
    std::vector<eng::vec3> PutLightLabel(float dis);
    /// forwardDis along curPoint's forward and sideDis along its right, both negated when the way to
    /// nextPoint runs against curPoint's forward.
    static eng::vec3 GetRoadBtnPos(const RoadPointNew& curPoint, const RoadPointNew& nextPoint,
                                   float forwardDis, float sideDis);
    /// The slots a crossing tries, in order, for a turn counter.
    static std::vector<int> TurnOrder(int counter);

    void onFrame() override;
    static void reflect(eng::Reflect<TestRacingMode>& r);
};

}  // namespace city
