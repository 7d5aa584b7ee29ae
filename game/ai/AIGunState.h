#pragma once
// What the NPC gun states share: holding a gun, the wait before the first shot, shooting at the player's
// aim point with the damage landing after the bullet's flight, the reload clips and the hit pause.
#include <string>

#include "engine/core/Node.h"
#include "engine/math/Types.h"
#include "game/ai/STATEInstance.h"

namespace city {

class GunCtl;
class GunPool;

class AIGunState : public STATEInstance {
  public:
    /// Seconds waited after each entry before the first shot.
    static constexpr float kBeginWait = 0.5f;
    float countShotedInterval = 0.f;  ///< the hit-pause timer
    float shottedInterval = 0.4f;
    float shotDis = 0.f;  ///< template value; unread
    void MyEnter() override;
    void MyUpdate() override;
    void MyExit() override;
    /// The gun's reload began / ended: this holder's clips.
    void OnReload();
    void OnReloadDone();
    float hitTime() const { return hitTime_; }
    float beginWait() const { return beginWait_; }
    /// The gun held, or null.
    virtual GunCtl* Gun() const = 0;

  protected:
    struct Kind {
        AISTATE name;
        const std::string* shotClip;
        const std::string* reloadClip;
        float reloadSpeed;  ///< 0 keeps the clip's own speed
        float shotSpeed;    ///< 0 keeps the clip's own speed
        bool playShot;      ///< play the shot clip each shot instead of cross-fading to it
        bool keepRoad;      ///< keeps the brain's sidewalk point
    };
    virtual Kind Describe() const = 0;
    /// Takes a gun when none is held and puts it in the hand; false leaves the state gunless.
    virtual bool Arm() = 0;
    /// Seconds of the hit pause.
    virtual float HitPause() const = 0;
    /// Puts a pooled gun under the hand bone at the fixed pose.
    static void Hold(GunCtl* gun, eng::Node* parent, eng::vec3 localPos, eng::vec3 localEuler);

  private:
    float hitTime_ = 0.f;
    float beginWait_ = 0.f;
};

}  // namespace city
