#pragma once
// The health of every damageable actor: the player, the player's saved car, traffic and police cars and
// every NPC. Death is reported once through OnDestroy; Reset revives by who the holder is.
#include "engine/core/Comp.h"
#include "engine/core/Signal.h"

namespace city {

class HealthController : public eng::Comp {
    ENG_COMP(HealthController, eng::Comp)
  public:
    static constexpr float kDefaultHealth = 100.f;
    static constexpr float kKillDamage = 200.f;
    /// The kit tutorials open once health falls to this or less.
    static constexpr float kKitTutorialHealth = 35.f;
    /// A hit this big or bigger opens no health-kit tutorial.
    static constexpr float kKitTutorialMaxHit = 90.f;

    bool isDead = false;
    float maxHealthVal = kDefaultHealth;
    float healthVal = kDefaultHealth;
    bool invincible = false;     ///< death is recorded but not reported
    bool playerCarFlag = false;  ///< the player's saved car: mirrors GlobalInf.carInfo.restHealthVal
    bool playerFlag = false;     ///< the player: mirrors GlobalInf.playerHealthVal
    bool cureFlag = false;       ///< a healing animation runs; damage is ignored
    bool killFlag = false;       ///< kill the holder on the next frame
    /// The death event, raised once per life.
    eng::Signal<> OnDestroy;

    /// Subtracts damageVal and reports a death once.
    void Damaged(float damageVal);
    /// Revives: the player from the shared health, the player's car from the shared car record (at least
    /// 10), anyone else to maxHealthVal.
    void Reset();
    /// Repairs the player's car (or anyone else) to full.
    void RepaireCar();

    static void reflect(eng::Reflect<HealthController>& r);
    void onFrame() override;

  private:
    void OpenKitTutorial(bool carKit);
    void ShowKitPointer(bool carKit);
    void RefreshKitCount(bool carKit);
};

}  // namespace city
