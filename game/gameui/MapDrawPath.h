#pragma once
// The minimap's drawer: each frame it keeps the minimap rig centred on the player and turned with the player
// camera, places the player arrow, the parked-car and target markers, and while a route is wanted it
// re-locates the player, recomputes the route along the road network and draws it as a line.
#include <vector>

#include "engine/core/Comp.h"
#include "engine/core/Ref.h"
#include "engine/math/Types.h"

namespace eng {
class Node;
class LineDraw;
}  // namespace eng

namespace city {

class RoadPointNew;
class RoadInfoNew;

class MapDrawPath : public eng::Comp {
    ENG_COMP(MapDrawPath, eng::Comp)
  public:
    static constexpr float kRigHeight = -370.f;
    static constexpr float kArrowHeight = -393.f;
    static constexpr float kLineDrop = 397.f;
    static constexpr float kTurnRate = 5.f;    ///< fraction of the remaining yaw per second
    static constexpr float kCarCircle = 25.f;  ///< map units: markers farther away sit on this circle
    static constexpr float kCarInner = 10.f;   ///< map units: a nearer parked car is not lifted
    static constexpr float kDefaultDis = 2.f;

    eng::Ref<eng::Node> miniMapObj;
    std::vector<RoadPointNew*> pathpoint;
    RoadPointNew* start = nullptr;
    RoadPointNew* end = nullptr;
    eng::vec3 playerpos{0.f};  ///< the player's projection onto his road (city space)
    eng::vec3 clickpos{0.f};   ///< the target's projection onto its road (city space)
    eng::Ref<eng::Node> playerCam;
    eng::Ref<eng::LineDraw> linerenderer;
    eng::Ref<eng::Node> playerMapLabel;
    bool targetFlag = false;
    eng::vec3 targetPos{0.f};
    eng::Ref<eng::Node> targetLabel;
    bool carFlag = false;
    eng::vec3 carPos{0.f};
    eng::Ref<eng::Node> playerCarPosLabel;
    float dis = kDefaultDis;
    std::vector<eng::vec3> tempList;

    /// City point to minimap-local (mapX, 0, mapZ), from the maps' locator's block-map origin.
    static eng::vec3 CityToMap(eng::vec3 city);

    /// The facing ends of a route between two locates (player p1-p2, target t1-t2): on one road the two
    /// points that face each other, else the road ends the route tables pick. False when unplaceable.
    static bool RouteEnds(RoadPointNew* p1, RoadPointNew* p2, RoadPointNew* t1, RoadPointNew* t2,
                          RoadPointNew*& s, RoadPointNew*& e);
    /// pos projected onto the road at p by d along p's forward (backward when pos lies behind p).
    static eng::vec3 Project(const RoadPointNew* p, eng::vec3 pos, float d);

    /// Stops drawing: the route flag off, the route emptied, the line given no points.
    void ClearLine();
    /// The route's two end points from the player's and the target's current locates.
    void updatePathpos();
    /// Rebuilds the line: the player's projection, the route's points (close ones dropped), the target's.
    void DrawPathLine(RoadPointNew* s, RoadPointNew* e, eng::vec3 ppos, eng::vec3 cpos);
    /// Sets start and end keeping the roads they belong to, so a road that is gone reads as no route.
    void SetEnds(RoadPointNew* s, RoadPointNew* e);

    /// The yaw the minimap rig shows now.
    float MiniYaw() const { return miniYaw_; }
    float difPos() const { return difPos_; }

    static void reflect(eng::Reflect<MapDrawPath>& r);
    void onFrame() override;

  private:
    void placeMarker(eng::Node* marker, eng::vec3 pos, bool innerZone);
    bool endsAlive() const;
    float miniYaw_ = 0.f;
    float arrowYaw_ = 0.f;
    float difPos_ = 0.f;
    float difAngle_ = 0.f;
    eng::Ref<RoadInfoNew> startRoad_, endRoad_;
};

}  // namespace city
