#pragma once
// One gun: the player's hand gun and machine gun and every armed NPC's. It gates the rate of fire, counts
// the player's magazine and reserve, times reloads, decides whether a shot reaches a person and launches a
// pooled tracer. The damage is the shooter's, after the bullet's flight time.
#include <string>

#include "engine/core/Comp.h"
#include "engine/core/Layers.h"
#include "engine/core/Ref.h"
#include "engine/core/Signal.h"
#include "engine/math/Types.h"
#include "engine/physics/RayHit.h"
#include "game/foundation/Records.h"

namespace eng {
class Emitter;
}

namespace city {

class MyBullet;

class GunCtl : public eng::Comp {
    ENG_COMP(GunCtl, eng::Comp)
  public:
    /// A shot's ray: origin and unit direction.
    struct GunRay {
        eng::vec3 origin{0.f};
        eng::vec3 direction{0.f, 0.f, 1.f};
    };
    static constexpr float kShotRange = 300.f;
    /// Squared horizontal distance under which a player shot reaches its target without a ray.
    static constexpr float kNearShotSqr = 4.f;
    /// The first shot after a reload is ready this long after it ends.
    static constexpr float kAfterReloadDelay = 0.2f;
    static constexpr float kReloadAudioDelay = 0.5f;
    static constexpr int kTestReserve = 60;

    static inline int machineGunShotNum = 0;
    bool playerGunFlag = false;
    eng::Ref<eng::Node> muzzlePos;
    eng::Ref<eng::Node> muzzleFlash;
    GunsInfo gunInfo;
    bool readyToShotFlag = true;
    bool shotFlag = false;
    bool reloadFlag = false;
    eng::Ref<MyBullet> tempBullet;
    int bulletCount = 0;  ///< shots since the last reload
    float timeCount = 0.f;
    float flashTime = 0.05f;
    float flashTimeCount = 0.f;
    eng::Signal<> onReload;
    eng::Signal<> onReloadDone;
    float hitRate = 8.f;  ///< tenths; only the simple shot forms read it
    bool hitTargetFlag = false;
    float countReloadTime = 0.f;
    eng::Ref<eng::Emitter> bulletShells;
    GunRay gunTempRay;
    eng::RayHit rayHit;
    bool hitFlag = false;
    bool ttt = false;  ///< one-shot request: the next frame sets the reserve to 60
    eng::LayerMask gunShotLayer;
    bool hitMetalFlag = false;

    /// A player shot at pos (the target's aim point); aiTarget is the targeted person's object.
    void PlayerShot(eng::Node* pos, eng::Node* aiTarget);
    /// An NPC shot at pos (the player's aim point).
    void Shot(eng::Node* pos);
    /// The simple shot forms: no ray, no flight, a hit by hitRate.
    void Shot(const eng::RayHit& hit);
    void Shot(eng::vec3 pos);
    /// Starts a reload unless the magazine is full.
    void ReloadPlayerGun();
    /// Plays the reload sound (scheduled by name).
    void DelayReloadAudio();
    /// Bullets left in the magazine.
    int loadedLeft() const { return gunInfo.curBulletNum - bulletCount; }
    /// Bullets left in all.
    int totalLeft() const { return gunInfo.restBulletNum + gunInfo.curBulletNum - bulletCount; }
    /// The text last written to the HUD's ammunition label ("loaded/total"), empty before the first.
    const std::string& bulletLabelText() const { return bulletLabel_; }

    static void reflect(eng::Reflect<GunCtl>& r);
    void onEnabled() override;
    void onDisabled() override;
    void onFrame() override;

  private:
    enum class Shooter { Player, Npc };
    bool CanShoot() const;
    void ShotAt(eng::Node* pos, eng::Node* aiTarget, Shooter who);
    void CastShot(eng::vec3 target, eng::Node* aiTarget, Shooter who);
    void LaunchTracer(eng::Node* pos);
    void ShowFlash();
    void HideFlash(bool stopSound);
    void StopShells();
    void StopMachineGunSound();
    void PlayerFrame(float dt);
    void NpcFrame(float dt);
    void FinishPlayerReload();
    void SetBulletLabel(int loaded);
    float accuracy = 0.f;  // kept for the record's shape; the stats decide
    std::string bulletLabel_;
};

}  // namespace city
