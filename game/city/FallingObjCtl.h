#pragma once
// One pick-up a dead person drops (cash or ammunition), or the tutorial's hand gun. It turns its picture to
// the camera, goes back to its pool when its stay time runs out, and pays out once when the player touches
// it.
#include "engine/core/Comp.h"
#include "engine/core/Node.h"
#include "game/foundation/GameEnums.h"

namespace city {

class GunCtl;

class FallingObjCtl : public eng::Comp {
    ENG_COMP(FallingObjCtl, eng::Comp)
  public:
    static constexpr float kStayTime = 15.f;
    eng::Ref<eng::Node> pic;    ///< the picture; turns to the camera
    eng::Ref<eng::Node> label;  ///< a second picture, half transparent
    FALLINGOBJTYPE fallingType = FALLINGOBJTYPE::MONEY;
    int num = 0;               ///< cash, bullets, or 0 for the tutorial gun
    bool recycleFlag = false;  ///< while set, RecycleSelf does nothing
    float stayTime = kStayTime;
    float countTime = 0.f;
    bool eattedFlag = false;
    int tempBulletNum = 0;  ///< the free bullet room found at the last ammunition pick-up

    /// Goes back to the pool unless recycleFlag is set.
    void RecycleSelf();

    static void reflect(eng::Reflect<FallingObjCtl>& r);
    void onEnabled() override;
    void onDisabled() override;
    void onFrame() override;
    void onTriggerBegin(const eng::TriggerHit& hit) override;

  private:
    void Eat();
    /// Adds the bullets to gun (none: nothing is added or saved); gunIndex names the saved total.
    void AddBullets(GunCtl* gun, int gunIndex, bool handGun);
    void ShowLabel(ITEMTYPE type, int amount);
    void RefreshAmmoText(int loaded, int total);
    void HandOverTutorialGun();
};

}  // namespace city
