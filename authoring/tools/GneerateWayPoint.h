#pragma once
// Adds the older road graph's components to a road root and fills each road's point list in child order.
#include "engine/core/Comp.h"
#include "engine/core/Node.h"
#include "engine/core/Ref.h"

namespace city {

class GneerateWayPoint : public eng::Comp {
    ENG_COMP(GneerateWayPoint, eng::Comp)
  public:
    bool runAddRoadInfoComponentFlag = false;
    bool runAddComponentFlag = false;
    eng::Ref<eng::Node> wayRoot;

    /// Road list, road components and point lists in child order; three children or fewer mark a straight
    /// road.
    void AddRoadInfoComponent(eng::Node* root);
    /// A RoadInfo on every child and a RoadPointInfo on every grandchild, where missing.
    void AddComp(eng::Node* root);

    void onFrame() override;
    static void reflect(eng::Reflect<GneerateWayPoint>& r);
};

}  // namespace city
