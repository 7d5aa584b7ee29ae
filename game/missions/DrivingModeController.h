#pragma once
// The DRIVING0 mission: drive the player's car through a chain of checkpoints, each adding time, to the
// finish at the route's end; the score is the whole seconds left. The city keeps living meanwhile. Also the
// procedural route on the road network that no mission uses.
#include <vector>

#include "engine/core/Ref.h"
#include "engine/math/Types.h"
#include "game/missions/DrivingPos.h"
#include "game/missions/MissionModeController.h"

namespace city {

class LightLabel;
class MiniMapController;
class RoadPointNew;

class DrivingModeController : public MissionModeController {
    ENG_COMP(DrivingModeController, MissionModeController)
  public:
    static constexpr int kBoardWidth = 390;
    static constexpr int kWalkSteps = 55;  ///< the procedural route's fixed walk

    DrivingModeController() { mode = GAMEMODE::DRIVING0; }
    eng::Ref<LightLabel> lightLabel;           ///< the checkpoint marker
    eng::Ref<eng::Node> lightLabelRoot;        ///< its children are destroyed when the mode exits
    std::vector<RoadPointNew*> roadPointList;  ///< the procedural route (run time)
    bool restartFlag = false;
    eng::Ref<eng::Node> redScreen;                ///< unread
    std::vector<eng::vec2> startPoint, endPoint;  ///< (road index, point index) per procedural route
    std::vector<eng::vec3> endAngleArray;         ///< the finish's Euler angles per mission
    eng::vec3 endAngle{0.f};                      ///< the running route's finish angles
    std::vector<float> startSetTime;              ///< seconds per mission, by mission index (tuning table)
    float restTime = 0.f;                         ///< seconds left
    eng::Ref<MiniMapController> minimapController;
    bool failUIFlag = false;  ///< the run has failed or been reported failed
    bool beforeGameFlag = false;
    float beforeGameTimeCount = 0.f;
    std::vector<DrivingPos> drivingLevel;  ///< the routes, by mission index
    int curLevelIndex = 0;                 ///< the running mission

    /// The route mode when it is the current mode, else none.
    static DrivingModeController* Current();
    /// True for a collider on the layer "PlayerCar".
    static bool HitByCar(const eng::TriggerHit& hit);

    /// The marker on the route's first point, the finish off, the car at the start.
    void InitLightLabel(int index);
    /// The player's car at the route's start, the player getting in.
    void ResetPlayerCar();
    /// The route line and the map target to a point; the locate label to target when given.
    void PointRouteAt(eng::vec3 point, eng::Node* locateTarget = nullptr);
    /// The route's result page with the whole seconds left.
    void EndRoute(bool isFail);

    /// The procedural route between the road points named by startPoint / endPoint entry index.
    void InitRoadPointList(int index);
    /// The procedural route: a fixed walk of 55 steps from point 3 of road 187.
    void InitRoadPointList();
    /// Markers every dis along the procedural route, wandering between the lanes.
    void PutLightLabel(float dis);
    /// A point forwardDis along the road from curPoint toward nextPoint, sideDis to its right.
    static eng::vec3 GetRoadBtnPos(const RoadPointNew& curPoint, const RoadPointNew& nextPoint,
                                   float forwardDis, float sideDis);
    /// The fixed walk from a start point (the 55-step walk uses road 187's point 3).
    static std::vector<RoadPointNew*> Walk(RoadPointNew* start, int steps);

    void FailGame() override;
    void OnPlayerDie() override;
    static void reflect(eng::Reflect<DrivingModeController>& r);
    void MyUpdate() override;
    void Reset(int index) override;
    void Exit() override;

  protected:
    eng::Node* LateTarget() override;

  private:
    MiniMapController* Map() const;
    const DrivingPos* Route(int index) const;
};

}  // namespace city
