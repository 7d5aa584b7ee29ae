#pragma once
// The traffic driver on every drivable vehicle. So far: the fields the pools, the bootstrap and the
// player read and write; the driving itself comes with the traffic.
#include <string>

#include "engine/core/Comp.h"
#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "engine/math/Types.h"

namespace eng {
class Shape;
class Body;
}  // namespace eng

namespace city {

class VechicleController;
class AICarMotor;
class RoadPointNew;

class AIsystem_script : public eng::Comp {
    ENG_COMP(AIsystem_script, eng::Comp)
  public:
    int CARINDEX = 0;       ///< vehicle kind: 0 to 4 cars, 5 to 7 motorbikes
    bool moveFlag = false;  ///< the driver drives it (a get-in is then a carjack)
    bool isbrake = false;
    bool policeFlag = false;
    eng::Ref<AICarMotor> motor;
    eng::Ref<eng::Node> insideNPC;
    eng::Ref<eng::Node> carInsideObj;
    eng::Ref<eng::Node> insiceNPCSeatPos;
    std::string robCarNpcAnima;  ///< the clip the pulled-out driver plays
    eng::Ref<eng::Shape> topCollider;
    eng::Ref<eng::Node> leftSideRayPos;
    eng::Ref<VechicleController> carCtl;
    float MaxSpeed = 0.f;
    float speed = 0.f;
    float offsetvalue = 0.f;  ///< lateral offset of its lane
    int offsetindex = 0;      ///< its lane
    eng::vec3 moveDirection{0.f, 0.f, 1.f};
    bool obstacleFlag = false;
    RoadPointNew* CurrentTarget = nullptr;
    RoadPointNew* PrevTarget = nullptr;

    /// Caches the own transform and body (once, when the car is made).
    void SetDefaultValStart();
    /// Clears the driving state for a new life on the road.
    void ResetCar();
    /// Aims at the next point of its road.
    void SetTarget();
    /// The forward obstacle rays.
    void SendRay();

    static void reflect(eng::Reflect<AIsystem_script>& r);
    void onCreate() override;

  private:
    eng::Ref<eng::Body> body_;
};

}  // namespace city
