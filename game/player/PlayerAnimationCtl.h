#pragma once
// Plays the on-foot player's clips: the clips of each player state, a locomotion state of its own, the
// four-punch combo through the clip queue, aiming with the lower body stepping in the direction of travel,
// reload and hit clips, and the vehicle clips with their engine sounds.
#include <string>
#include <vector>

#include "engine/core/Comp.h"
#include "engine/core/Ref.h"
#include "engine/math/Types.h"
#include "game/foundation/GameEnums.h"
#include "game/player/MoveAnimation.h"

namespace eng {
class ClipPlayer;
class ClipState;
class RigDraw;
}  // namespace eng

namespace city {

class GunCtl;
class MyAnimaQue;
class PlayerController;
class PlayerMovementCtl;

enum class PLAYERACTIONSTATE {
    IDLE = 0,
    WALK = 1,
    RUN = 2,
    JUMP = 3,
    HANDGUNSHOT = 4,
    FIGHT0 = 5,
    FIGHT1 = 6,
    FIGHT2 = 7,
    FIGHT3 = 8,
    HANDGUNFORWARD = 9,
    HANDGUNBACKWARD = 10,
    HANDGUNLEFT = 11,
    HANDGUNRIGHT = 12
};

/// The punch last queued of the combo.
enum class FIGHTCOMBOSTATE { FIGHT0 = 0, FIGHT1 = 1, FIGHT2 = 2, FIGHT3 = 3, NONE = 4 };

class PlayerAnimationCtl : public eng::Comp {
    ENG_COMP(PlayerAnimationCtl, eng::Comp)
  public:
    /// |v|^2 above which the body runs, and above which it walks.
    static constexpr float kRunSqr = 4.f;
    static constexpr float kWalkSqr = 0.01f;
    /// Stick deflections (signed) that count as held.
    static constexpr float kStickX = 0.001f;
    static constexpr float kStickY = 0.01f;
    /// Aim hysteresis: the lock window, and the bounds right and left that lose it.
    static constexpr float kAimLock = 10.f;
    static constexpr float kAimLoseRight = 20.f;
    static constexpr float kAimLoseLeft = -30.f;
    /// Head clip fraction before which a punch lunges.
    static constexpr float kLungeUntil = 0.45f;
    static constexpr float kLungeSpeed = 5.f;
    /// Fraction of an exit clip at which the player is out.
    static constexpr float kExitDoneAt = 0.8f;
    static constexpr float kCarLaunchDelay = 0.5f;
    static constexpr float kEngineDelay = 1.3f;
    static constexpr float kRobEngineDelay = 0.5f;
    static constexpr float kDirectionalFade = 0.7f;

    eng::Ref<PlayerController> playerCtl;
    eng::Ref<PlayerMovementCtl> player;
    PLAYERACTIONSTATE curActionState = PLAYERACTIONSTATE::IDLE;
    PLAYERSTATE curState = PLAYERSTATE::NORMAL;
    PLAYERSTATE preState = PLAYERSTATE::NORMAL;
    // Clip names in the model's clip player.
    std::string idle0 = "idle0", walk = "walk", run = "run", dieClip = "dieClip";
    std::string fightIdle = "fightIdle", fightWalk = "fightWalk";
    std::string fight0 = "fight0", fight1 = "fight1", fight2 = "fight2", fight3 = "fight3";
    std::string beatenLeft = "beatenLeft", beatenRight = "beatenRight";
    std::string handGunIdle = "handGunIdle", handGunShot = "handGunShot", handGunReload = "handGunReload";
    std::string machineGunIdle = "machineGunIdle", machineGunAimIdle = "machineGunAimIdle";
    std::string machineGunShot = "machineGunShot", machineGunReload = "machineGunReload";
    std::string machineGunRun = "machineGunRun";
    std::string enterCarClip = "enterCarClip", exitCarClip = "exitCarClip", robCarClip = "robCarClip";
    std::string enterMotorClip = "enterMotorClip", exitMotorClip = "exitMotorClip";
    eng::Ref<eng::Node> gunDriection;  ///< origin and axes of the aim
    eng::Ref<eng::Node> waist;         ///< counter-turned against the lower body; mask of reload and hits
    eng::Ref<eng::Node> back;          ///< pitched to aim
    eng::Ref<eng::Node> machineGunShotWaist;
    eng::Ref<eng::Node> handGunShotWaist;
    bool setDefaultRotationFlag = false;
    bool isAimFlag = false;      ///< the aim has locked
    bool needToAimFlag = false;  ///< aiming requested
    bool fadeOutAimAnimaFlag = false;
    float fadeOutAimAnimaPercent = 0.f;
    eng::vec3 hitDir{0.f};   ///< fire target's aim point minus the gun direction's origin
    bool fightFlag = false;  ///< a punch plays or is queued
    float fightStateWaitTime = 3.f;
    float fightComboTime = 0.8f;
    bool comboFlag = false;
    float countFightComboTime = 0.f;
    float countFightStateTime = 0.f;
    FIGHTCOMBOSTATE comboState = FIGHTCOMBOSTATE::NONE;
    eng::Ref<eng::ClipPlayer> anima;
    float difAngle = 0.f;  ///< last horizontal aim error, degrees (positive: target to the right)
    eng::Ref<eng::Node> rootBone;
    float maxIdleSpeed = 0.5f;
    float minWalkSpeed = 1.f;
    std::vector<MoveAnimation> moveAnimations;
    std::vector<MoveAnimation> machineGunmoveAnimations;
    eng::Ref<eng::Node> tr;  ///< the body
    eng::vec3 lastPosition{0.f}, velocity{0.f}, localVelocity{0.f};
    float speed = 0.f;
    float localVelocityAngle = 0.f;
    float lowerBodyDeltaAngle = 0.f;
    float idleWeight = 0.f;
    eng::vec3 lowerBodyForwardTarget{0.f, 0.f, 1.f};
    eng::vec3 lowerBodyForward{0.f, 0.f, 1.f};
    const MoveAnimation* bestAnimation = nullptr;  ///< none while standing
    eng::Ref<eng::RigDraw> playerSkinnedMesh;
    bool reloadFlag = false;
    bool aimConditionFlag = false;  ///< the gun points at the target; the controller fires only then
    bool handGunMoveFlag = false;
    bool machineGunMoveFlag = false;
    float smallestDiff = 0.f, angleDiff = 0.f, diff = 0.f;
    bool firstFlag = false;
    bool getOffCarFlag = false;
    float fightMoveSpeed = 3.f;
    eng::Ref<MyAnimaQue> myAnimaQue;
    /// Resource path of the character's rig, built under this object at creation when no clip player is
    /// wired; the bones left unwired are then found in it by name. Empty: none.
    std::string model;

    /// A bone of the model by its rig name ("Chest"), or none.
    eng::Node* Bone(const char* name) const;

    /// Sets the clips up once the controller has loaded its guns.
    void AwakeInit();
    /// The hand gun's clips, and one more subscription to its reload start.
    void HandGunAwake();
    /// The machine gun's clips, and one more subscription to its reload start.
    void MachineGunAwake();
    /// Leaves the old state's clips and enters the new one's.
    void OnChangePlayerState(PLAYERSTATE newState);
    /// Starts (true) or ends aiming.
    void OnChangeAimState(bool isAim);
    /// A punch in NORMAL and FIGHT, the gun's shot clip in the gun states.
    void OnClickFire();
    /// The next punch of the combo.
    void Fight();
    /// Seconds the hand gun's reload clip lasts at its current speed; 0 without the clip.
    float HandGunReloadClipTime() const;
    /// A gun started reloading.
    void OnReload();
    /// A reload has ended.
    void OnReloadDone();
    void OnPunched();
    void OnShotted();
    void OnShottedInMotor();
    /// The exit clip; the controller is told once it has played 0.8.
    void GetOffCarAnimaClipPlay();
    // Delayed by name from the vehicle entry.
    void InvokeCarLaunch();
    void InvokeEngine();
    /// Stores the locomotion state and cross-fades its clip for the current player state.
    void ChangePlayerActionState(PLAYERACTIONSTATE newState);

    static void reflect(eng::Reflect<PlayerAnimationCtl>& r);
    void onCreate() override;
    void onFrame() override;
    void onStep() override;
    void onLateFrame() override;

  private:
    void BuildModel();
    eng::ClipState* St(const std::string& clip) const;
    void SetUp(const std::string& clip, int layer, float weight = -1.f, float speed = -1.f);
    void Mask(const std::string& clip, eng::Node* bone);
    void GunAwake(GunCtl* g, const std::string& shot, eng::Node* shotWaist, const std::string& reload,
                  std::vector<MoveAnimation>& moves, std::initializer_list<const std::string*> poses);
    void FadeTo(const std::string& clip, float seconds = 0.3f);
    void FadeAll(const std::string& clip);
    void SetGunActive(GunCtl* g, bool on);
    void ExitState(PLAYERSTATE s);
    void EnterState(PLAYERSTATE s);
    void EnterCar();
    void Locomotion(bool fight);
    void ComboCheck();
    void AimCondition();
    void AimFadeOut();
    void DirectionalUpdate();
    void BoneWork();
    void QueuePunch(FIGHTCOMBOSTATE next, const std::string& clip);
    float IdleFactor() const;
    eng::vec3 BodyPos() const;
    eng::vec3 BodyVelocity() const;
    eng::vec2 Stick() const;
    bool Gun(bool machine) const;
    const std::string& AimPose() const;
    std::vector<MoveAnimation>& Moves();
};

}  // namespace city
