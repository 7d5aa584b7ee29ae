#pragma once
// The single effect objects of the city (smoke, explosion, a wreck, a checkpoint flash, the health-kit
// glow), each serving one owner at a time.
#include "engine/core/Comp.h"
#include "engine/core/Node.h"

namespace city {

class CarController;
class VechicleController;
class HealthKitParticleObj;

class TempObjControllor : public eng::Comp {
    ENG_COMP(TempObjControllor, eng::Comp)
  public:
    static inline eng::Ref<TempObjControllor> instance;
    eng::Ref<eng::Node> explosion;
    eng::Ref<eng::Node> brokenCar;
    eng::Ref<eng::Node> smoke;
    eng::Ref<eng::Node> eatLightLabelParticle;
    eng::Ref<VechicleController> curBrokenCar;
    eng::Ref<eng::Node> carSpark;  ///< unread
    eng::Ref<VechicleController> curSmokeCar;
    eng::Ref<HealthKitParticleObj> healKitObj;

    /// Makes curCar the smoke's owner and shows the smoke.
    eng::Node* GetSmoke(VechicleController* curCar);
    /// Puts the smoke back under the holder, hidden.
    void RecycleSmoke();
    /// Makes c the wreck's owner.
    eng::Node* GetBrokenCar(VechicleController* c);
    eng::Node* GetEatLightLabel();
    void RecycleEatLightLabel();
    void GetHealthObj(eng::Node* target);
    eng::Node* GetExplosion() { return explosion.get(); }
    /// Clears instance when it is this holder.
    void Destroy();

    static void reflect(eng::Reflect<TempObjControllor>& r);
    void onCreate() override;
    void onDestroyed() override;
};

}  // namespace city
