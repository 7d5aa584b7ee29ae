#pragma once
// One pooled bullet tracer: a stretched mesh that flies from the muzzle to the shot's end point, shows the
// impact (blood, sparks or a hole) with its sound and goes back to the pool. It carries no damage: the
// shooter times that itself.
#include "engine/core/Comp.h"
#include "engine/core/Ref.h"
#include "engine/math/Types.h"
#include "engine/physics/RayHit.h"

namespace eng {
class Emitter;
}

namespace city {

class MyBullet : public eng::Comp {
    ENG_COMP(MyBullet, eng::Comp)
  public:
    static constexpr float kDefaultBulletLength = 10.f;
    static constexpr float kDefaultMaxLifeTime = 3.f;
    static constexpr float kDefaultRecycleTime = 1.f;
    /// How far before a person the blood shows, along the flight.
    static constexpr float kPersonHitBack = 0.2f;

    eng::Ref<eng::Emitter> bulletHole;  ///< impact on ordinary surfaces
    eng::Ref<eng::Emitter> blood;       ///< impact on a person
    eng::Ref<eng::Emitter> spark;       ///< impact on the player's car
    float speed = 0.f;
    float arriveTime = 0.f;
    eng::Ref<eng::Node> startPoint;
    eng::Ref<eng::Node> bullet;  ///< the visible tracer mesh
    float maxLifeTime = kDefaultMaxLifeTime;
    bool hitFlag = false;      ///< the flight is over (impact shown or life spent)
    bool recycleFlag = false;  ///< back in the pool
    float recycleTime = kDefaultRecycleTime;
    eng::Ref<eng::Node> targetTra;  ///< the person homed on, or none
    float bulletLength = kDefaultBulletLength;
    eng::Ref<eng::Node> m_transform;

    /// Launches from pos along dir at sp2 units/s toward targetObj (a person) or the hit record's point;
    /// the flags say whether an impact shows and whether it is on a person or on metal.
    void Init(eng::vec3 pos, eng::vec3 dir, float sp2, eng::Node* targetObj, const eng::RayHit& hitInfo,
              bool pFlag, bool personFlag, bool metalFlag);
    /// Returns the tracer to the pool, inactive with its children.
    void Recycle();
    /// Remaining flight time; at 0 or below the next frame shows the impact.
    float flightTimeLeft() const { return shotTime; }

    static void reflect(eng::Reflect<MyBullet>& r);
    void onCreate() override;
    void onFrame() override;

  private:
    void Move(float dt);
    void BulletHit(eng::vec3 position, eng::vec3 direction);
    void FaceCamera();

    eng::RayHit hit;
    bool hitObj = false;
    float tempLifeTime = 0.f;
    float shotTime = 0.f;
    bool showParticle = false;
    bool hitPersonFlag = false;
    bool hitMetalFlag = false;
    float shotTimeCopy = 0.f;
};

}  // namespace city
