#pragma once
// The on-foot player on the "Player" object: its state machine, its two guns, punches and shots from the
// HUD's buttons, hits taken from NPCs, the death sequence and the respawn, teleports and the wall marker.
// The vehicle operations are the vehicles' work; only what the city calls of them is here.
#include "engine/core/Comp.h"
#include "engine/core/Ref.h"
#include "engine/core/Signal.h"
#include "engine/math/Types.h"
#include "game/foundation/GameEnums.h"

namespace eng {
class Body;
}

namespace city {

class AIController;
class CamChangeRoot;
class CamRotate;
class GunCtl;
class HealthController;
class MyPlayerRagdollController;
class PlayerAnimationCtl;
class PlayerMovementCtl;
class VechicleController;
struct GunsInfo;

class PlayerController : public eng::Comp {
    ENG_COMP(PlayerController, eng::Comp)
  public:
    static inline eng::Ref<PlayerController> instance;
    static constexpr float kPunchDelay = 0.2f;
    static constexpr float kAimInTime = 0.5f;
    static constexpr float kResetSenceDelay = 4.f;
    static constexpr float kDeathCameraGlide = 2.f;
    /// Squared 3D distance under which a punch can land.
    static constexpr float kPunchReachSqr = 3.f;

    eng::Ref<eng::Body> animRigidbody;
    eng::Ref<PlayerAnimationCtl> animaCtl;
    eng::Ref<PlayerMovementCtl> moveCtl;
    PLAYERSTATE curState = PLAYERSTATE::NORMAL;
    PLAYERSTATE preState = PLAYERSTATE::NORMAL;
    eng::Ref<AIController> preFireTarget;  ///< the person offered when nobody is tapped
    eng::Ref<AIController> fireTarget;     ///< the person the player attacks
    eng::Ref<HealthController> healCtl;
    eng::Ref<GunCtl> gun;         ///< the hand gun, none when not equipped
    eng::Ref<GunCtl> machineGun;  ///< none when not equipped
    float punchDamageVal = 20.f;
    bool punchedFlag = false;
    float punchedInterval = 0.6f;
    float countPunchedInterval = 0.f;
    bool fightReadyFlag = true;
    float fightInterval = 0.35f;
    float fightAccuracy = 85.f;  ///< percent
    float countFightInterval = 0.f;
    eng::Ref<eng::Node> firedTarget;  ///< the player's aim point, at which NPCs shoot
    eng::vec3 normalFiredPos{0.f, 1.3f, 0.f};
    bool shottedFlag = false;
    float shottedInterval = 0.3f;
    float countShottedInterval = 0.f;
    eng::Ref<eng::Node> getOnCarPos;   ///< the seat of the vehicle being entered
    eng::Ref<VechicleController> car;  ///< the vehicle the player is in, or none
    eng::Ref<eng::Node> cam;           ///< the camera pivot
    /// Raised when the player is seated in a vehicle.
    eng::Signal<> onGetOnCarDone;
    /// Raised when the player is on foot again after a vehicle.
    eng::Signal<> onGetOffCarDone;
    bool changingTheCarFlag = false;
    eng::Ref<eng::Node> handGunPos;     ///< the hand gun's socket
    eng::Ref<eng::Node> machineGunPos;  ///< the machine gun's socket
    eng::Ref<eng::Node> occlusion;      ///< the wall marker
    eng::vec3 defaultHandGunPos{0.f}, defaultMachineGunPos{0.f};
    eng::vec3 defaultHandGunAngle{0.f}, defaultMachineGunAngle{0.f};
    float hitTime = 0.f;    ///< flight time of the last scheduled bullet hit
    float hitDamage = 0.f;  ///< damage of the last scheduled bullet hit
    eng::Ref<AIController> lastHitTarget;
    bool toAimFlag = false;  ///< the aim-in before the first shot runs
    /// Raised 4 s after a death in a mission that is still current.
    eng::Signal<> resetSence;
    /// Raised at the moment of death.
    eng::Signal<> onPlayerDie;
    eng::Ref<CamChangeRoot> camChangeRoot;  ///< the camera's re-rooting for the death view
    eng::Ref<eng::Node> deadTar;            ///< the camera root while dead
    eng::Ref<VechicleController> temCar;
    eng::Ref<eng::Node> playerShadow;
    eng::Ref<MyPlayerRagdollController> ragdollController;
    int occlusionCount = 0;

    // Getting in and out of vehicles.
    static constexpr float kGetOnTimeout = 2.5f;
    static constexpr float kSeatLerpRate = 5.f;  ///< per second: the seat lerp takes 0.2 s
    static constexpr float kDoorTime = 1.5f;
    static constexpr float kRobDoorTime = 2.5f;
    static constexpr float kCarExitRay = 1.5f;
    static constexpr float kMotorExitRay = 0.8f;
    eng::vec3 getOnStartPos{0.f};
    eng::quat getOnStartQua{1.f, 0.f, 0.f, 0.f};
    bool getOnCarLerpFlag = false;
    float getOnCarLerpPercent = 0.f;
    float startGetOnCarTime = 0.f;
    /// Walks to pos (a vehicle's get-on point) and gets into cc on arrival.
    void GetOnCar(eng::Node* pos, VechicleController* cc);
    /// The walk took too long: the player is put at the get-on point at once.
    void DirectGetOnCar();
    /// After the doors: the vehicle is handed to the player.
    void InvokeGetOnCar();
    /// Leaves through the driver's side when it is free (the exit clip ends in GetOffCarDone).
    void GetOffCar();
    /// On foot again next to the vehicle.
    void GetOffCarDone();
    /// Thrown off the motorbike into the ragdoll.
    void CrashFromMotor();
    /// The camera glides to the vehicle (true) or to the player (false).
    void CamFollowVehicle(bool vehicle);

    /// Sets the state and tells the animation.
    void ChangeState(PLAYERSTATE newState);
    /// Enters FIGHT from a punch, keeping the target.
    void OnChangeFight();
    /// The weapon buttons: the previous (left) or next weapon owned.
    void OnChangeState(bool isLeft);
    /// The punch button.
    void OnClickPlayer_BoxingBtn();
    /// The shot button, each frame it is held.
    void OnPlayer_ShotBtnPress();
    /// An NPC's punch landed.
    void OnPunched(float damageVal, AIController* ai);
    /// An NPC's bullet landed.
    void OnShotted(float damageVal, AIController* ai);
    /// Revives and resets the player.
    void ResetPlayer();
    /// Moves and turns the player (Euler degrees) and stops its body.
    void TeleportTo(eng::vec3 pos, eng::vec3 eulerAngles);
    /// Moves the player and stops its body.
    void TeleportTo(eng::vec3 pos);
    /// Hands over the hand gun of the equipped index (a gun present is replaced).
    void EnableHandGun();
    /// Hands over the machine gun of the equipped index (a gun present is replaced).
    void EnableMachineGun();
    /// A gun finished reloading.
    void OnReloadDone();
    /// The ragdoll got up.
    void OnGetUpDone();
    /// The health reached 0.
    void OnDie();
    /// Takes the player out of any vehicle at once.
    void PlayerGetOffCar();
    /// The walk to a get-on point has arrived.
    void OnGetOnCarMoveDone();
    /// Cancels a get-in under way.
    void QuitGetOnCar();
    /// The mode current at the last death.
    GAMEMODE deathMode() const { return deathMode_; }

    // Bound in the scene, if at all; nothing in the game calls them.
    void OnChangeToAimState();
    void OnChangeStateClick();
    void OnFireBtnClick();
    void OnClickFire();
    void DelayGetoffCarDone();

    // Delayed by name.
    void OnPunchDone();
    void InvokeShot();
    void OnBulletAttack();
    void DelayResetSence();

    static void reflect(eng::Reflect<PlayerController>& r);
    void onCreate() override;
    void onStart() override;
    void onDestroyed() override;
    void onFrame() override;
    void onContactBegin(const eng::Contact& c) override;
    void onContactPersist(const eng::Contact& c) override;
    void onContactEnd(const eng::Contact& c) override;

  private:
    GunCtl* LoadGun(bool hand);
    static void CopyGunInfo(const std::shared_ptr<GunsInfo>& shared, GunsInfo& into);
    bool FireGun(GunCtl* g, bool ownsState, bool adoptPre, bool waitAim);
    void ScheduleHit(GunCtl* g);
    void SetBodyActive(bool on);
    // Vehicle helpers.
    void GetOnCarTimeout(float dt);
    void SeatLerp(float dt);
    CamRotate* Rig() const;
    void CamToPlayerRightNow();
    void CamFollowRagdoll();
    void ShowParkedCarMarker(VechicleController* v, bool show);
    void PlayExitClip();
    static void SetVehicleLayer(VechicleController* v, const char* layer);
    eng::Node* Hips() const;
    void KeepYawOnly();
    bool IsWall(const eng::Contact& c) const;
    void HideWallMarker();
    void ResetGun(GunCtl* g);

    GAMEMODE deathMode_ = GAMEMODE::NORMAL;
    bool gunsLoaded_ = false;
};

}  // namespace city
