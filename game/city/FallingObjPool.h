#pragma once
// The pick-ups the dead drop: cash, ammunition of both guns and the tutorial's hand gun, pooled by kind.
#include <vector>

#include "engine/core/Comp.h"
#include "engine/math/Types.h"
#include "engine/scene/Template.h"
#include "game/city/FallingRate.h"
#include "game/foundation/GameEnums.h"

namespace city {

class FallingObjCtl;

class FallingObjPool : public eng::Comp {
    ENG_COMP(FallingObjPool, eng::Comp)
  public:
    using List = std::vector<eng::Ref<FallingObjCtl>>;
    static constexpr float kArenaHalfSize = 13.f;
    static inline eng::Ref<FallingObjPool> instance;
    List enableFallingObj;  ///< handed out
    List moneyList, bulletList, handGunList;
    eng::Ref<FallingObjCtl> temp;
    eng::Ref<eng::Template> moneyPreferb, bulletPreferb, handGunPreferb;
    std::vector<FallingRate> fallingRateList;

    /// The death drop: ammunition with chance bulletRate, else cash worth val, moved to pos.
    FallingObjCtl* GetFallingObj(eng::vec3 pos, int val, float bulletRate);
    /// The table-driven drop of table fallingIndex; none when nothing drops.
    FallingObjCtl* GetFallingObj(eng::vec3 pos, int fallingIndex);
    /// A pick-up of a kind; cash for any other value.
    FallingObjCtl* GetFallingObjInType(FALLINGOBJTYPE objType);
    FallingObjCtl* GetMoneyObj();
    FallingObjCtl* GetHandGunBullet();
    FallingObjCtl* GetMachineGunBullet();
    FallingObjCtl* GetHandGunObj();
    /// Takes one handed-out pick-up back; anything not handed out is left alone.
    void Recycle(FallingObjCtl* obj);
    /// Takes back every pick-up lying in the city, the last first.
    void ClearFallingObj();
    void RecycleMoney(FallingObjCtl* obj);
    void RecycleHandGun(FallingObjCtl* obj);
    void RecycleBullet(FallingObjCtl* obj);

    static void reflect(eng::Reflect<FallingObjPool>& r);
    void onCreate() override;
    void onDestroyed() override;

  private:
    FallingObjCtl* Take(List& list, const eng::Ref<eng::Template>& preferb);
    void Park(FallingObjCtl* obj);
};

}  // namespace city
