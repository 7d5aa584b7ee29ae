#pragma once
// Hands out and takes back every AI vehicle: traffic cars of five kinds, parked motorbikes of three and
// police cars. Vehicles are never destroyed; a kind's inactive list is used before a new copy is made, and
// copies stop at a fixed number per kind. It counts the police cars out.
#include <memory>
#include <vector>

#include "engine/core/Comp.h"
#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "engine/math/Types.h"
#include "engine/scene/Template.h"

#include "engine/physics/Surface.h"

namespace city {

class AIsystem_script;
class PoliceCar;
class RoadPointNew;

class AICarPoolController : public eng::Comp {
    ENG_COMP(AICarPoolController, eng::Comp)
  public:
    static constexpr int kKinds = 8;        ///< five car kinds, then three motorbike kinds
    static constexpr int kMaxCarsMade = 4;  ///< per car kind
    static constexpr int kMaxMotorsMade = 10;
    static constexpr int kPoliceMade = 10;  ///< police cars made before a chase-done one is reused
    static constexpr float kColliderFriction = 0.3f;

    static inline eng::Ref<AICarPoolController> instance;

    std::vector<eng::Ref<AIsystem_script>> enableList;  ///< every active AI vehicle, once
    std::vector<eng::Ref<AIsystem_script>> car0DisableList, car1DisableList, car2DisableList, car3DisableList,
        car4DisableList;
    std::vector<eng::Ref<AIsystem_script>> motorDisableList, motor1DisableList, motor2DisableList;
    std::vector<eng::Ref<PoliceCar>> policeDisableList;
    std::vector<float> roadLane{1.75f, 5.25f};  ///< lateral offset of lanes 0 and 1
    float carRecycleSqrDis = 0.f;
    float policeRecycleSqrDis = 0.f;
    int policeCarCount = 0;  ///< police cars out, plus officers still out who left a car; never below 0
    eng::Ref<eng::Surface> colliderMat;
    std::vector<int> aiCarNumCount = std::vector<int>(kKinds, 0);        ///< made so far per kind
    std::vector<int> enableAICarNumCount = std::vector<int>(kKinds, 0);  ///< active per kind
    int policeCarNumCount = 1;
    std::vector<eng::Ref<eng::Template>> aiCarPreferb;  ///< by kind
    eng::Ref<eng::Template> policePreferb;
    eng::Ref<eng::Node> genPos;  ///< scratch frame facing along the road
    int difNum = 0;
    int preCarTypeIndex = 0;
    int preTargetCarNum = 0;
    int randomNum = 0;
    int motorIndex = 2;  ///< so the first parked motorbike is kind 5

    /// The next traffic car at pos heading from prevpo to currentpo, on lane (0 or 1).
    void GetCar(eng::vec3 pos, RoadPointNew* currentpo, RoadPointNew* prevpo, int lane);
    /// A car of the given kind on the lane, with the spot tests (force skips the nearby-vehicle test).
    void GetRightCar(eng::vec3 pos, RoadPointNew* currentpo, RoadPointNew* prevpo, int lane, int kind,
                     bool force = false);
    /// GetRightCar without the nearby-vehicle test (the along-road test still refuses).
    void ForceGetRightCar(eng::vec3 pos, RoadPointNew* currentpo, RoadPointNew* prevpo, int lane, int kind);
    /// A parked motorbike of the given kind (5 to 7) at pos.
    void GetTargetMotor(int kind, eng::vec3 pos, eng::quat rot);
    /// A parked car of the next kind of the rotation at the transform, only from its inactive list.
    void GetStaticCar(eng::Node* at);
    /// A parked car of the given kind from its inactive list at the transform.
    void GetRightStaticCar(eng::Node* at, int kind);
    /// True when no active AI vehicle stands within 10 units of pos.
    bool CheckCarEmpty(eng::vec3 pos) const;
    /// A parked motorbike of the next motorbike kind at pos.
    void GetMotor(eng::vec3 pos, eng::quat rot);
    /// Takes any AI vehicle back; one that is not out is left alone.
    void recylecar(AIsystem_script* car);
    /// A patrolling police car on the lane.
    void GetNormalPoliceCar(eng::vec3 pos, RoadPointNew* currentpo, RoadPointNew* prevpo, int lane);
    /// A police car chasing the player, 2.5 units right of pos.
    void GetChasingCar(eng::vec3 pos, RoadPointNew* currentpo, RoadPointNew* prevpo);
    /// A police car 0, 2.5 or 5 units along direction from pos, facing along the road, chasing the player.
    void GetBlockPoliceCar(eng::vec3 pos, eng::vec3 direction);
    /// A chase-done police car to reuse where it stands, or null.
    PoliceCar* FindDisablePoliceCar();
    /// The inactive list of a kind (0 to 7), or null.
    std::vector<eng::Ref<AIsystem_script>>* DisableList(int kind);

    static void reflect(eng::Reflect<AICarPoolController>& r);
    void onCreate() override;
    void onDestroyed() override;

  private:
    std::unique_ptr<eng::Surface> ownColliderMat_;
    void FaceAlong(eng::vec3 dir);
    AIsystem_script* Make(const eng::Ref<eng::Template>& t);
    PoliceCar* TakePoliceCar();
    float LaneOffset(int lane) const;
    void PlayerPos(eng::vec3& out, bool& has) const;
};

}  // namespace city
