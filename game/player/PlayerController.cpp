/*
 * Runs the player as one state machine: fists, two guns, a vehicle seat, ragdoll and death.
 * ChangeState sets the state, drops the current target and tells the animation, while
 * OnChangeFight switches to fighting without losing the target. Button handlers check the state
 * and cooldowns, then book delayed hits with after. Boarding runs from GetOnCar through
 * OnGetOnCarMoveDone and SeatLerp to InvokeGetOnCar, with temCar holding the vehicle until arrival
 * and car from then on. OnDie freezes the body and books DelayResetSence, and ResetPlayer undoes
 * both.
 */
#include "game/player/PlayerController.h"

#include <algorithm>
#include <string>

#include "engine/anim/ClipPlayer.h"
#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Rnd.h"
#include "engine/math/Math.h"
#include "engine/physics/Body.h"
#include "engine/physics/Contact.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Shape.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Spawn.h"
#include "game/ai/AICarMotor.h"
#include "game/ai/AICarPoolController.h"
#include "game/ai/AIController.h"
#include "game/ai/AIsystem_script.h"
#include "game/city/CitySenceController.h"
#include "game/city/GameController.h"
#include "game/city/PoliceLevelCtl.h"
#include "game/foundation/AudioController.h"
#include "game/foundation/GlobalInf.h"
#include "game/foundation/StoreDateController.h"
#include "game/gameui/GameSenceBackBtnCtl.h"
#include "game/gameui/GameUIController.h"
#include "game/gameui/MiniMapController.h"
#include "game/gameui/MyVexuJoyStick.h"
#include "game/gameui/StateUIController.h"
#include "game/missions/RobMotorModeController.h"
#include "game/missions/TaskBoxUIController.h"
#include "game/player/CamChangeRoot.h"
#include "game/player/CamRotate.h"
#include "game/player/CarManage.h"
#include "game/player/GunCtl.h"
#include "game/player/HealthController.h"
#include "game/player/MyPlayerRagdollController.h"
#include "game/player/PlayerAnimationCtl.h"
#include "game/player/PlayerMovementCtl.h"
#include "game/player/VechicleController.h"

namespace city {

ENG_REGISTER(PlayerController)

void PlayerController::reflect(eng::Reflect<PlayerController>& r) {
    // The names given to method are the strings that after and cancelAfter use further down, so
    // renaming a callback means changing it in both places.
    r.field("animRigidbody", &PlayerController::animRigidbody)
        .field("animaCtl", &PlayerController::animaCtl)
        .field("moveCtl", &PlayerController::moveCtl)
        .field("curState", &PlayerController::curState)
        .field("healCtl", &PlayerController::healCtl)
        .field("punchDamageVal", &PlayerController::punchDamageVal)
        .field("punchedInterval", &PlayerController::punchedInterval)
        .field("fightInterval", &PlayerController::fightInterval)
        .field("fightAccuracy", &PlayerController::fightAccuracy)
        .field("firedTarget", &PlayerController::firedTarget)
        .field("normalFiredPos", &PlayerController::normalFiredPos)
        .field("shottedInterval", &PlayerController::shottedInterval)
        .field("cam", &PlayerController::cam)
        .field("handGunPos", &PlayerController::handGunPos)
        .field("machineGunPos", &PlayerController::machineGunPos)
        .field("occlusion", &PlayerController::occlusion)
        .field("camChangeRoot", &PlayerController::camChangeRoot)
        .field("deadTar", &PlayerController::deadTar)
        .field("playerShadow", &PlayerController::playerShadow)
        .field("ragdollController", &PlayerController::ragdollController)
        .method("OnPunchDone", &PlayerController::OnPunchDone)
        .method("InvokeShot", &PlayerController::InvokeShot)
        .method("OnBulletAttack", &PlayerController::OnBulletAttack)
        .method("DelayResetSence", &PlayerController::DelayResetSence)
        .method("InvokeGetOnCar", &PlayerController::InvokeGetOnCar)
        .method("GetOffCarDone", &PlayerController::GetOffCarDone);
}

static AudioController* audio() {
    return AudioController::instance.get();
}

// Records the local pose of each wired socket, because OnGetUpDone puts the sockets back to these
// values after a ragdoll. The first controller created becomes the shared instance and a later one
// does not replace it.
void PlayerController::onCreate() {
    if (HealthController* h = healCtl.get()) h->OnDestroy.add(this, &PlayerController::OnDie);
    if (eng::Node* s = handGunPos.get()) {
        defaultHandGunPos = s->localPos();
        defaultHandGunAngle = s->localEuler();
    }
    if (eng::Node* s = machineGunPos.get()) {
        defaultMachineGunPos = s->localPos();
        defaultMachineGunAngle = s->localEuler();
    }
    if (!instance) instance = this;
}

// Clears the shared pointer only when it refers to this object, so destroying a second controller
// leaves the registered one in place.
void PlayerController::onDestroyed() {
    if (instance.get() == this) instance = nullptr;
}

void PlayerController::onStart() {
    // Sockets left unwired are the hand's on the character's rig.
    if (PlayerAnimationCtl* a = animaCtl.get()) {
        // The assignment inside the condition both binds the bone and tests that it exists. The
        // defaults are taken here as well, since onCreate found no socket to read.
        if (!handGunPos && (handGunPos = a->Bone("HandGunSocket")))
            defaultHandGunPos = handGunPos->localPos(), defaultHandGunAngle = handGunPos->localEuler();
        if (!machineGunPos && (machineGunPos = a->Bone("RifleSocket")))
            defaultMachineGunPos = machineGunPos->localPos(),
            defaultMachineGunAngle = machineGunPos->localEuler();
    }
    // The flag keeps a repeated start from loading the guns again. An index of -1 means there is
    // no gun of that kind to load.
    if (!gunsLoaded_) {
        gunsLoaded_ = true;
        if (GlobalInf::handgunIndex != -1) LoadGun(true);
        if (GlobalInf::machineGunIndex != -1) LoadGun(false);
    }
    if (PlayerAnimationCtl* a = animaCtl.get()) a->AwakeInit();
    if (MyPlayerRagdollController* r = ragdollController.get())
        r->getUpDone.add(this, &PlayerController::OnGetUpDone);
}

// Copies the shared record into the gun's own one, so that firing can use up the gun's bullets
// without touching the shared counts. A negative reserve is first set to 0 in the shared record
// itself. curBulletNum is left out because LoadGun works it out from the reserve.
void PlayerController::CopyGunInfo(const std::shared_ptr<GunsInfo>& shared, GunsInfo& into) {
    if (!shared) return;
    if (shared->restBulletNum < 0) shared->restBulletNum = 0;
    into.bulletNum = shared->bulletNum;
    into.level = shared->level;
    into.accuracy = shared->accuracy;
    into.damage = shared->damage;
    into.gunName = shared->gunName;
    into.maxBulletNum = shared->maxBulletNum;
    into.bulletSpeed = shared->bulletSpeed;
    into.reloadTime = shared->reloadTime;
    into.shotInterval = shared->shotInterval;
    into.restBulletNum = shared->restBulletNum;
}

// Spawns the gun for the current index, fills its ammunition and hangs it, inactive, on its
// socket. Returns null when the template or its GunCtl is missing; the slot is then empty, since
// the old gun has already been given up.
GunCtl* PlayerController::LoadGun(bool hand) {
    eng::Ref<GunCtl>& slot = hand ? gun : machineGun;
    // A second hand-over replaces the gun rather than leaving the first one orphaned under the socket.
    if (GunCtl* old = slot.get()) {
        world().destroyLater(old->node());
        slot = nullptr;
    }
    const int index = hand ? GlobalInf::handgunIndex : GlobalInf::machineGunIndex;
    // The index is appended to the name, so hand gun 2 is looked up as "HandGun/HandGun2".
    const std::string path = (hand ? "HandGun/HandGun" : "MachineGun/MachineGun") + std::to_string(index);
    eng::Ref<eng::Template> t = eng::res().tmpl(path);
    eng::Node* n = t ? eng::spawn(world(), t) : nullptr;
    GunCtl* g = n ? n->findBelow<GunCtl>(true) : nullptr;
    if (!g) {
        eng::Log::once("PlayerController.gun." + path,
                       "PlayerController: no gun at \"" + path + "\"; the player goes without it");
        // A template that spawned but holds no GunCtl would otherwise stay in the world with
        // nothing referring to it.
        if (n) world().destroyLater(n);
        return nullptr;
    }
    CopyGunInfo(hand ? GlobalInf::handGunInfo : GlobalInf::machineGunInfo, g->gunInfo);
    GunsInfo& info = g->gunInfo;
    // The first clip is taken out of the reserve. With 50 in reserve and a clip of 12, 12 are
    // loaded and 38 remain; with 5 in reserve, 5 are loaded and 0 remain.
    info.curBulletNum = std::min(info.restBulletNum, info.bulletNum);
    info.restBulletNum -= info.curBulletNum;
    if (eng::Node* socket = (hand ? handGunPos : machineGunPos).get()) n->attachAtOrigin(socket);
    n->setActiveTree(false);
    // Both guns report to the same handler, which uses the current state to tell which one has
    // reloaded.
    g->onReloadDone.add(this, &PlayerController::OnReloadDone);
    slot = g;
    return g;
}

// Loads the gun and then fits its reload time to the animation: a clip of 1.5 seconds gives 2.0.
// If loading fails, nothing is changed.
void PlayerController::EnableHandGun() {
    GunCtl* g = LoadGun(true);
    // A handed-over gun reloads as long as its clip plays now, and half a second to bring it up again.
    // Without the clip (a figure without its clips) the copied reload time stands.
    const PlayerAnimationCtl* a = animaCtl.get();
    const float clip = a ? a->HandGunReloadClipTime() : 0.f;
    if (g && clip > 0.f) g->gunInfo.reloadTime = clip + 0.5f;
}

void PlayerController::EnableMachineGun() {
    LoadGun(false);
}

// Advances the timers that block input after a hit or a punch, then settles the seated pose. Each
// timer must exceed its interval, so reaching it exactly keeps the block for another frame.
void PlayerController::onFrame() {
    const float dt = time().dt();
    GetOnCarTimeout(dt);
    if (punchedFlag) {
        countPunchedInterval += dt;
        if (countPunchedInterval > punchedInterval) {
            punchedFlag = false;
            countPunchedInterval = 0.f;
        }
    }
    if (shottedFlag) {
        countShottedInterval += dt;
        if (countShottedInterval > shottedInterval) {
            shottedFlag = false;
            countShottedInterval = 0.f;
        }
    }
    // This cooldown counts only while fighting. Leaving for NORMAL needs no wait, because
    // ChangeState sets the ready flag at once.
    if (curState == PLAYERSTATE::FIGHT && !fightReadyFlag) {
        countFightInterval += dt;
        if (countFightInterval > fightInterval) fightReadyFlag = true;
    }
    // Holds the seated player at the seat's origin with no rotation of his own. It has to run
    // before SeatLerp, whose in-between pose must win while he is still sliding into the seat.
    if (curState == PLAYERSTATE::CAR && getOnCarPos && node()->parent() == getOnCarPos.get())
        node()->setLocalPose(eng::vec3(0.f), eng::quat(1.f, 0.f, 0.f, 0.f));
    SeatLerp(dt);
}

// Switches state and clears fireTarget on each call, even when the state stays the same. A caller
// that wants a target afterwards must set it after this call.
void PlayerController::ChangeState(PLAYERSTATE newState) {
    fireTarget = nullptr;
    preState = curState;
    curState = newState;
    if (newState == PLAYERSTATE::NORMAL) {
        fightReadyFlag = true;
        // InvokeGetOnCar moves this node to the hips for the seated pose, and returning to NORMAL
        // puts it back at its standing place.
        if (eng::Node* f = firedTarget.get()) f->setLocalPos(normalFiredPos);
    }
    if (PlayerAnimationCtl* a = animaCtl.get()) a->OnChangePlayerState(curState);
}

// Does what ChangeState does for FIGHT but keeps fireTarget, because the punch that starts the
// fight still needs the person it is aimed at.
void PlayerController::OnChangeFight() {
    preState = curState;
    curState = PLAYERSTATE::FIGHT;
    if (PlayerAnimationCtl* a = animaCtl.get()) a->OnChangePlayerState(curState);
}

// Steps to the previous or next weapon, skipping guns the player does not have. FIGHT is turned
// into NORMAL first so that the arithmetic starts from one of the three values in the cycle.
void PlayerController::OnChangeState(bool isLeft) {
    if (curState == PLAYERSTATE::FIGHT) ChangeState(PLAYERSTATE::NORMAL);
    const int s = static_cast<int>(curState);
    PLAYERSTATE next;
    if (isLeft) {
        // Adding 2 modulo 3 steps back by one without going negative: 0 becomes 2 and 2 becomes 1.
        next = static_cast<PLAYERSTATE>((s + 2) % 3);
        // The order of these two tests matters. A missing machine gun falls back to the hand gun,
        // which must then be checked in turn before it is accepted.
        if (next == PLAYERSTATE::MACHINEGUN && !machineGun) next = PLAYERSTATE::HANDGUN;
        if (next == PLAYERSTATE::HANDGUN && !gun) next = PLAYERSTATE::NORMAL;
    } else {
        next = static_cast<PLAYERSTATE>((s + 1) % 3);
        // Going right the fallback runs the other way: from the hand gun to the machine gun, then
        // to bare hands.
        if (next == PLAYERSTATE::HANDGUN && !gun) next = PLAYERSTATE::MACHINEGUN;
        if (next == PLAYERSTATE::MACHINEGUN && !machineGun) next = PLAYERSTATE::NORMAL;
    }
    AudioController* a = audio();
    if (a && (next == PLAYERSTATE::HANDGUN || next == PLAYERSTATE::MACHINEGUN)) a->play(AudioType::RELOAD);
    // Stops the machine gun's sound whatever comes next, so it does not play on after the weapon
    // has been changed in mid-burst.
    if (a) a->stop(AudioType::MACHINE_GUN);
    ChangeState(next);
}

// Throws a punch unless the player is still reeling from a hit or the last swing is cooling down.
// The swing plays and the cooldown restarts even when there is nobody to hit.
void PlayerController::OnClickPlayer_BoxingBtn() {
    if (shottedFlag || punchedFlag || !fightReadyFlag) return;
    if (curState != PLAYERSTATE::NORMAL && curState != PLAYERSTATE::FIGHT) return;
    fightReadyFlag = false;
    if (curState != PLAYERSTATE::FIGHT) OnChangeFight();
    if (!fireTarget) {
        // A target already held is kept; otherwise the preselected one is taken, and only then is
        // the city asked for one.
        if (preFireTarget)
            fireTarget = preFireTarget;
        else if (CitySenceController* city = CitySenceController::instance.get())
            fireTarget = city->GetPreFireTarget();
    }
    if (AIController* t = fireTarget.get()) {
        const int draw = eng::rnd().rangeInt(0, 100);
        // Whether the blow lands is settled at the click: with an accuracy of 70, draws from 0 to
        // 69 hit. Reach is compared as a squared distance, which saves a square root. The damage
        // itself waits for kPunchDelay.
        if (fightAccuracy > static_cast<float>(draw) &&
            eng::sqrLength(t->node()->pos() - node()->pos()) < kPunchReachSqr)
            after("OnPunchDone", kPunchDelay);
    }
    countFightInterval = 0.f;
    if (PlayerAnimationCtl* a = animaCtl.get()) a->Fight();
}

// Reads the target when the delay ends, not when the button was pressed. If ChangeState has
// cleared it meanwhile, the blow reaches nobody.
void PlayerController::OnPunchDone() {
    if (AIController* t = fireTarget.get()) t->OnPunched(this, punchDamageVal);
}

// Returns true only when this call began to raise the weapon. False covers both a refusal and an
// attempt handed to PlayerShot, so callers read the gun's shotFlag to learn whether a shot went
// off. ownsState tells whether the current state belongs to this gun, and adoptPre lets an empty
// target be filled from preFireTarget.
bool PlayerController::FireGun(GunCtl* g, bool ownsState, bool adoptPre, bool waitAim) {
    if (!ownsState || !g) return false;
    if (adoptPre && !fireTarget && preFireTarget) fireTarget = preFireTarget;
    AIController* t = fireTarget.get();
    if (!t) return false;
    PlayerAnimationCtl* a = animaCtl.get();
    if (a && !a->needToAimFlag) {
        a->OnChangeAimState(true);
        // With waitAim the first press only raises the weapon, and toAimFlag holds back further
        // shots until InvokeShot clears it after kAimInTime.
        if (waitAim) {
            toAimFlag = true;
            after("InvokeShot", kAimInTime);
        }
        return true;
    }
    // A waiting caller also needs the animation to report that the aim is reached, so with no
    // animation control it does not fire. A caller without waitAim skips this test.
    if (waitAim && (toAimFlag || !a || !a->aimConditionFlag)) return false;
    // Aims at the person's own aiming node where one is set and at the root node otherwise. The
    // root is passed along in both cases.
    eng::Node* aim = t->fireTarget ? t->fireTarget.get() : t->node();
    g->PlayerShot(aim, t->node());
    return false;
}

// Tries the hand gun and then the machine gun; the state passed to FireGun lets at most one of
// them shoot. A press that only raised the weapon ends here, before any recoil or hit is booked.
void PlayerController::OnPlayer_ShotBtnPress() {
    if (shottedFlag) return;
    if (FireGun(gun.get(), curState == PLAYERSTATE::HANDGUN, true, true)) return;
    GunCtl* h = gun.get();
    if (h && h->shotFlag && h->gunInfo.curBulletNum != 0) {
        if (PlayerAnimationCtl* a = animaCtl.get()) a->OnClickFire();
        if (h->hitTargetFlag) ScheduleHit(h);
    }
    if (FireGun(machineGun.get(), curState == PLAYERSTATE::MACHINEGUN, true, true)) return;
    GunCtl* m = machineGun.get();
    // As on the hand gun: a press with nothing loaded fired nothing, whatever the last shot's flags say.
    if (m && m->shotFlag && m->gunInfo.curBulletNum != 0) {
        if (PlayerAnimationCtl* a = animaCtl.get()) a->OnClickFire();
        if (m->hitTargetFlag) ScheduleHit(m);
    }
}

void PlayerController::ScheduleHit(GunCtl* g) {
    AIController* t = fireTarget.get();
    if (!t || !g->muzzlePos) return;
    const eng::vec3 aim = t->fireTarget ? t->fireTarget->pos() : t->node()->pos();
    hitTime = eng::distance(aim, g->muzzlePos->pos()) / g->gunInfo.bulletSpeed;
    hitDamage = g->gunInfo.damage;
    after("OnBulletAttack", hitTime);
    // The target is kept apart from fireTarget so that a change of state, which clears that one,
    // does not take the damage away from a bullet already in flight.
    lastHitTarget = fireTarget;
}

// Ends the wait begun in FireGun. It fires nothing itself: the shot comes with a later press.
void PlayerController::InvokeShot() {
    toAimFlag = false;
}

void PlayerController::OnBulletAttack() {
    // A person already back in its pool takes no late bullet.
    AIController* t = lastHitTarget.get();
    if (!t || !t->node()->isActive()) return;
    t->OnShotted(this, hitDamage);
}

// Picks the gun from the state, not from the sender. In a state without a gun no flags are
// touched, yet the animation is still told.
void PlayerController::OnReloadDone() {
    GunCtl* g = curState == PLAYERSTATE::MACHINEGUN ? machineGun.get()
                : curState == PLAYERSTATE::HANDGUN  ? gun.get()
                                                    : nullptr;
    if (g) {
        g->reloadFlag = false;
        g->bulletCount = 0;
        if (GameUIController* ui = GameUIController::instance.get()) {
            if (g == gun.get())
                ui->ReflashHandGunBulletNum();
            else
                ui->ReflashMachineGunBulletNum();
        }
    }
    if (PlayerAnimationCtl* a = animaCtl.get()) a->OnReloadDone();
}

// Takes a blow from a person: restarts the stun timer, draws an unarmed player into the fight and
// applies the damage. The dead are left alone.
void PlayerController::OnPunched(float damageVal, AIController* ai) {
    if (curState == PLAYERSTATE::DIE) return;
    punchedFlag = true;
    countPunchedInterval = 0.f;
    if (PlayerAnimationCtl* a = animaCtl.get()) a->OnPunched();
    if (curState == PLAYERSTATE::NORMAL) OnChangeFight();
    // The attacker becomes the target only when there is none, so a blow from the side does not
    // pull the player off the person he is fighting.
    if (!fireTarget) fireTarget = ai;
    if (HealthController* h = healCtl.get()) h->Damaged(damageVal);
    if (CitySenceController* city = CitySenceController::instance.get()) city->AlarmNPC();
    if (AudioController* a = audio()) a->play(AudioType::PUNCH_PERSON);
}

// While the player sits in a vehicle the vehicle takes the damage and his own health is untouched;
// on a motorbike he also plays a flinch. On foot he is stunned and hurt.
void PlayerController::OnShotted(float damageVal, AIController* ai) {
    if (curState == PLAYERSTATE::CAR && car) {
        if (car->carType == CARTYPE::MOTOR)
            if (PlayerAnimationCtl* a = animaCtl.get()) a->OnShottedInMotor();
        car->Damage(damageVal);
        return;
    }
    if (curState == PLAYERSTATE::DIE) return;
    if (PlayerAnimationCtl* a = animaCtl.get()) a->OnShotted();
    shottedFlag = true;
    countShottedInterval = 0.f;
    if (HealthController* h = healCtl.get()) h->Damaged(damageVal);
    if (CitySenceController* city = CitySenceController::instance.get()) city->AlarmNPC();
    // isOnScreen is a hook that may be unset, so it is tested before it is called. An attacker who
    // cannot be seen does not become the target.
    const bool seen = ai && CitySenceController::isOnScreen && CitySenceController::isOnScreen(*ai);
    if (!fireTarget && seen && !car) fireTarget = ai;
}

// Switches the player between a physical body and one that is carried or lying dead. Velocities
// are cleared before gravity goes off, since otherwise the body would drift on with its last
// speed.
void PlayerController::SetBodyActive(bool on) {
    eng::Node* self = node();
    if (eng::Body* b = self->find<eng::Body>()) {
        if (!on) {
            b->setVelocity(eng::vec3(0.f));
            b->setAngularVelocityRad(eng::vec3(0.f));
        }
        b->setGravity(on);
    }
    for (eng::Shape* s : self->findAll<eng::Shape>()) s->setEnabled(on);
}

// Takes the player out of play. A walk towards a vehicle is dropped first so that he cannot arrive
// and sit down once dead. The state is set before onPlayerDie is raised, so its listeners already
// see him as DIE.
void PlayerController::OnDie() {
    QuitGetOnCar();
    if (VechicleController* bike = car.get(); bike && bike->carType == CARTYPE::MOTOR) {
        // The rider dies where he sits: off the bike without the exit, which would stand him up again.
        CamFollowVehicle(false);
        node()->attach(nullptr);
        if (PlayerMovementCtl* m = moveCtl.get()) {
            m->setEnabled(true);
            m->playerFaceAngle = node()->euler().y;
        }
        SetVehicleLayer(bike, "Car");
        bike->OnDisableCar();
        car = nullptr;
        if (AudioController* a = AudioController::instance.get()) a->stop(AudioType::ENGINE);
    }
    // Centres the stick and, below, releases the fire button, because hiding the controls may
    // leave a finger's last input standing.
    if (PlayerMovementCtl* m = moveCtl.get())
        if (MyVexuJoyStick* stick = m->joyStick.get()) stick->position = eng::vec2(0.f);
    if (GameUIController* ui = GameUIController::instance.get()) {
        if (eng::Node* r = ui->controlUIRoot.get()) r->setOwnActive(false);
        if (TaskBoxUIController* t = ui->taskLabelUI.get()) t->node()->setOwnActive(false);
        ui->player_ShotPressFlag = false;
    }
    if (CamChangeRoot* c = camChangeRoot.get()) c->StartChange(deadTar.get(), kDeathCameraGlide);
    ChangeState(PLAYERSTATE::DIE);
    SetBodyActive(false);
    GameController* gc = GameController::instance.get();
    // Remembers the mode of the death so that DelayResetSence can tell whether it has changed by
    // the time it runs.
    deathMode_ = gc ? gc->curGameMode : GAMEMODE::NORMAL;
    after("DelayResetSence", kResetSenceDelay);
    onPlayerDie.raise();
    StoreDateController::SetCountData();
    // This NONE page is taken off again by the PopGameUIState call in DelayResetSence.
    if (GameSenceBackBtnCtl* pages = GameSenceBackBtnCtl::instance.get())
        pages->ChangeGameUIState(GAMEUISTATE::NONE);
    if (GameUIController* ui = GameUIController::instance.get())
        if (StateUIController* st = ui->stateUIController.get()) st->node()->setOwnActive(false);
}

// Runs some time after the death. The page state is popped before the checks, so it is undone even
// when the death no longer counts. Free roam then shows the death page, and other modes raise
// resetSence.
void PlayerController::DelayResetSence() {
    if (GameSenceBackBtnCtl* pages = GameSenceBackBtnCtl::instance.get()) pages->PopGameUIState();
    GameController* gc = GameController::instance.get();
    const GAMEMODE now = gc ? gc->curGameMode : GAMEMODE::NORMAL;
    // A death only counts for the mode it happened in: a mission that ended meanwhile is not failed again,
    // and a revived player back in free roam gets no death page.
    if (now != deathMode_) return;
    if (gc && gc->curMode && gc->curMode->RunEnded()) return;
    if (now == GAMEMODE::NORMAL) {
        if (GameUIController* ui = GameUIController::instance.get()) ui->OnDieUIEnable();
        return;
    }
    resetSence.raise();
}

// Ends a reload in progress and trims the reserve so that a clip plus the reserve stays within the
// maximum. With a clip of 30, a maximum of 210 and a reserve of 200, the reserve becomes 180.
// Loaded bullets are not refilled.
void PlayerController::ResetGun(GunCtl* g) {
    if (!g) return;
    g->reloadFlag = false;
    g->bulletCount = 0;
    GunsInfo& info = g->gunInfo;
    if (info.bulletNum + info.restBulletNum > info.maxBulletNum)
        info.restBulletNum = info.maxBulletNum - info.bulletNum;
}

// Brings the player back to a standing, unarmed start, from death or from any other state. A
// pending DelayResetSence is cancelled first, or the death page could appear over a revived
// player.
void PlayerController::ResetPlayer() {
    cancelAfter("DelayResetSence");
    if (curState == PLAYERSTATE::DIE) {
        // Undoes the death camera: the camera returns to its earlier root, the glide stops, and
        // the two roots swap so that deadTar becomes the previous one.
        if (CamChangeRoot* c = camChangeRoot.get(); c && c->preRoot) {
            c->node()->attachAtOrigin(c->preRoot.get());
            c->startFlag = false;
            c->targetRoot = c->preRoot;
            c->preRoot = deadTar;
        }
        SetBodyActive(true);
    }
    // Out of a ragdoll whatever the state says (a death while lying): frozen bones, no pending get-up.
    if (MyPlayerRagdollController* r = ragdollController.get(); r && r->ragdolled()) {
        r->state = MyPlayerRagdollController::RagdollState::animated;
        r->setKinematic(true);
        r->ragdollStateFlag = false;
        r->blendDoneFlag = false;
        if (r->anim) r->anim->setEnabled(true);
        OnGetUpDone();
        GlobalInf::playerRagdollFlag = false;
        if (eng::Node* pivot = cam.get())
            if (CamRotate* c = pivot->find<CamRotate>()) c->OnChangeTarget(false);
    }
    // Only now does the state leave DIE. The camera test above and the early return in OnGetUpDone
    // both depend on the old value.
    ChangeState(PLAYERSTATE::NORMAL);
    fireTarget = nullptr;
    if (HealthController* h = healCtl.get()) h->Reset();
    ResetGun(machineGun.get());
    ResetGun(gun.get());
    fightReadyFlag = true;
    punchedFlag = false;
    if (PlayerMovementCtl* m = moveCtl.get()) m->setEnabled(true);
    HideWallMarker();
}

// Hands control back after a ragdoll, called by the ragdoll's own event and by ResetPlayer.
void PlayerController::OnGetUpDone() {
    if (curState == PLAYERSTATE::DIE) return;  // the dead stay down
    if (PlayerMovementCtl* m = moveCtl.get()) {
        m->setEnabled(true);
        // Movement keeps its own facing angle, so it is matched to the present yaw; otherwise the
        // player would turn back to his old heading.
        m->playerFaceAngle = node()->euler().y;
    }
    SetBodyActive(true);
    if (eng::Node* s = handGunPos.get()) {
        // Sockets and guns return to their recorded or neutral poses, since the ragdoll may have
        // left them out of place in the hand.
        s->setLocalPos(defaultHandGunPos);
        s->setLocalEuler(defaultHandGunAngle);
    }
    if (eng::Node* s = machineGunPos.get()) {
        s->setLocalPos(defaultMachineGunPos);
        s->setLocalEuler(defaultMachineGunAngle);
    }
    for (GunCtl* g : {gun.get(), machineGun.get()})
        if (g) g->node()->setLocalPose(eng::vec3(0.f), eng::quat(1.f, 0.f, 0.f, 0.f));
    ChangeState(PLAYERSTATE::NORMAL);
}

// Moves the player with a new rotation. Node and body are both set so that physics does not pull
// him back, and the speeds are cleared so that he does not arrive still moving.
void PlayerController::TeleportTo(eng::vec3 pos, eng::vec3 eulerAngles) {
    node()->setPos(pos);
    node()->setEuler(eulerAngles);
    if (eng::Body* b = node()->find<eng::Body>()) {
        b->setVelocity(eng::vec3(0.f));
        b->setAngularVelocityRad(eng::vec3(0.f));
        b->teleport(pos, node()->rot());
    }
    if (PlayerMovementCtl* m = moveCtl.get()) m->playerFaceAngle = eulerAngles.y;
    if (eng::Body* ab = animRigidbody.get()) {
        ab->setVelocity(eng::vec3(0.f));
        ab->setAngularVelocityRad(eng::vec3(0.f));
        // This body is sent to wherever its own node stands after the move, not to pos, which
        // keeps any offset it has from the player.
        ab->teleport(ab->node()->pos(), ab->node()->rot());
    }
}

// Moves the player but leaves his rotation and the facing angle of the movement as they are.
void PlayerController::TeleportTo(eng::vec3 pos) {
    node()->setPos(pos);
    if (eng::Body* b = node()->find<eng::Body>()) {
        b->setVelocity(eng::vec3(0.f));
        b->setAngularVelocityRad(eng::vec3(0.f));
        b->teleport(pos);
    }
    if (eng::Body* ab = animRigidbody.get()) {
        ab->setVelocity(eng::vec3(0.f));
        ab->setAngularVelocityRad(eng::vec3(0.f));
        ab->teleport(ab->node()->pos());
    }
}

// Both layer numbers are looked up once, on the first call, and kept for later contacts.
bool PlayerController::IsWall(const eng::Contact& c) const {
    static const int playerWall = eng::layerOf("PlayerWall");
    static const int outSideWall = eng::layerOf("OutSideWall");
    const eng::Node* n = c.otherNode.get();
    return n && (n->layer() == playerWall || n->layer() == outSideWall);
}

// Shows the wall marker and counts the touch. Several walls can be touched at once, in a corner
// for example, so the marker stays until the count is back to 0.
void PlayerController::onContactBegin(const eng::Contact& c) {
    if (!IsWall(c)) return;
    if (eng::Node* m = occlusion.get()) {
        m->setOwnActive(true);
        m->attach(node());
    }
    ++occlusionCount;
}

void PlayerController::onContactPersist(const eng::Contact& c) {
    eng::Node* m = occlusion.get();
    if (!IsWall(c) || !m || c.points.empty()) return;
    const eng::vec3 n = c.points.front().normal;
    const eng::vec3 p = node()->pos();
    // Half a unit against the contact normal, at the player's height: with the player at x 4 and a
    // normal of (1, 0, 0), the marker stands at x 3.5.
    m->setPos(eng::vec3(p.x - n.x * 0.5f, p.y, p.z - n.z * 0.5f));
    // Its right axis along the normal, then only the yaw kept.
    const eng::vec3 flat = eng::safeNormal(eng::vec3(n.x, 0.f, n.z));
    // A purely vertical normal flattens to zero and gives no heading, so the marker keeps its last
    // yaw.
    if (eng::sqrLength(flat) > 0.f) m->setEuler(eng::vec3(0.f, eng::heading(flat) - 90.f, 0.f));
}

void PlayerController::onContactEnd(const eng::Contact& c) {
    // HideWallMarker may have set the count to 0 while walls were still touched. Ends that arrive
    // after that are ignored, which keeps the count from going negative.
    if (!IsWall(c) || occlusionCount <= 0) return;
    if (--occlusionCount == 0) HideWallMarker();
}

void PlayerController::HideWallMarker() {
    occlusionCount = 0;
    if (eng::Node* m = occlusion.get()) {
        m->setOwnActive(false);
        m->attach(nullptr);
    }
}

// Passes false, so it lowers the weapon: the opposite of the call in FireGun.
void PlayerController::OnChangeToAimState() {
    if (PlayerAnimationCtl* a = animaCtl.get()) a->OnChangeAimState(false);
}

// Steps through a fixed cycle of bare hands, hand gun and machine gun, with FIGHT leading to the
// hand gun. In a vehicle, in a ragdoll or when dead the click does nothing.
void PlayerController::OnChangeStateClick() {
    switch (curState) {
        case PLAYERSTATE::NORMAL:
            ChangeState(PLAYERSTATE::HANDGUN);
            break;
        case PLAYERSTATE::HANDGUN:
            ChangeState(PLAYERSTATE::MACHINEGUN);
            break;
        case PLAYERSTATE::MACHINEGUN:
            ChangeState(PLAYERSTATE::NORMAL);
            break;
        case PLAYERSTATE::FIGHT:
            ChangeState(PLAYERSTATE::HANDGUN);
            break;
        default:
            break;
    }
}

// One button for guns and fists: OnClickFire acts in the gun states, and the rest applies only in
// NORMAL or FIGHT. Unlike the boxing button it looks for no target, so without one the swing hits
// nobody.
void PlayerController::OnFireBtnClick() {
    if (shottedFlag) return;
    OnClickFire();
    if (punchedFlag || !fightReadyFlag) return;
    if (curState != PLAYERSTATE::NORMAL && curState != PLAYERSTATE::FIGHT) return;
    fightReadyFlag = false;
    if (curState != PLAYERSTATE::FIGHT) OnChangeFight();
    if (AIController* t = fireTarget.get()) {
        const int draw = eng::rnd().rangeInt(0, 100);
        if (fightAccuracy > static_cast<float>(draw) &&
            eng::sqrLength(t->node()->pos() - node()->pos()) < kPunchReachSqr)
            after("OnPunchDone", kPunchDelay);
    }
    countFightInterval = 0.f;
    if (PlayerAnimationCtl* a = animaCtl.get()) a->Fight();
}

// Fires without waiting for the aim and without adopting preFireTarget. FireGun's result is not
// needed, since the gun's own flags decide whether recoil and a hit follow.
void PlayerController::OnClickFire() {
    FireGun(gun.get(), curState == PLAYERSTATE::HANDGUN, false, false);
    GunCtl* h = gun.get();
    if (h && h->shotFlag && h->gunInfo.curBulletNum != 0) {
        if (PlayerAnimationCtl* a = animaCtl.get()) a->OnClickFire();
        if (h->hitTargetFlag) ScheduleHit(h);
    }
    FireGun(machineGun.get(), curState == PLAYERSTATE::MACHINEGUN, false, false);
    GunCtl* m = machineGun.get();
    if (m && m->shotFlag && m->gunInfo.curBulletNum != 0) {
        if (PlayerAnimationCtl* a = animaCtl.get()) a->OnClickFire();
        if (m->hitTargetFlag) ScheduleHit(m);
    }
}

void PlayerController::DelayGetoffCarDone() {
    onGetOffCarDone.raise();
}

// --- getting in and out of vehicles ---------------------------------------------------------------

void PlayerController::SetVehicleLayer(VechicleController* v, const char* layer) {
    if (!v) return;
    v->node()->setLayer(std::string_view(layer));
    if (eng::Node* b = v->body.get()) b->setLayer(std::string_view(layer));
    if (AIsystem_script* ai = v->AICarCtl.get())
        if (eng::Shape* top = ai->topCollider.get()) top->node()->setLayer(std::string_view(layer));
}

// Drops any pitch and roll taken over from a leaning vehicle, so that the player stands upright.
void PlayerController::KeepYawOnly() {
    node()->setEuler(eng::vec3(0.f, node()->euler().y, 0.f));
}

eng::Node* PlayerController::Hips() const {
    // The rig names the ragdoll's hip bone "Hips".
    std::vector<eng::Node*> stack{node()};
    while (!stack.empty()) {
        eng::Node* n = stack.back();
        stack.pop_back();
        if (n != node() && n->name() == "Hips") return n;
        // Children are pushed last to first so that the stack hands them out in their own order,
        // which makes this a depth-first search that returns the first match.
        for (int i = n->childCount() - 1; i >= 0; --i) stack.push_back(n->child(i));
    }
    return nullptr;
}

CamRotate* PlayerController::Rig() const {
    eng::Node* pivot = cam.get();
    return pivot ? pivot->find<CamRotate>() : nullptr;
}

void PlayerController::CamFollowVehicle(bool vehicle) {
    if (CamRotate* r = Rig()) r->OnChangeTarget(vehicle);
}

void PlayerController::CamToPlayerRightNow() {
    if (CamRotate* r = Rig()) r->OnChangeTartgetRightNow(false);
}

void PlayerController::CamFollowRagdoll() {
    if (CamRotate* r = Rig()) r->OnChangePlayerRagdollTarget();
}

// Prefers the map held by the HUD and falls back to the shared one. Asking to show the marker
// without a vehicle changes nothing.
void PlayerController::ShowParkedCarMarker(VechicleController* v, bool show) {
    GameUIController* hud = GameUIController::instance.get();
    MiniMapController* map =
        hud && hud->minimapController ? hud->minimapController.get() : MiniMapController::instance.get();
    if (!map) return;
    if (show && v)
        map->EnablePlayerCarPos(v->node()->pos());
    else if (!show)
        map->DisablePlayerCarPos();
}

void PlayerController::PlayExitClip() {
    const bool motor = car && car->motorFlag;
    if (PlayerAnimationCtl* a = animaCtl.get()) a->GetOffCarAnimaClipPlay();
    // The exit clip calls GetOffCarDone at 80 % of its length; should no clip play (a figure without its
    // clips), the player still gets out when the clip would have ended.
    after("GetOffCarDone", motor ? 0.8 : 1.0);
}

// Starts the walk to the vehicle. Going to NORMAL first puts any weapon away and drops the target.
// The vehicle waits in temCar until OnGetOnCarMoveDone, so QuitGetOnCar can still call the walk
// off.
void PlayerController::GetOnCar(eng::Node* pos, VechicleController* cc) {
    if (PlayerMovementCtl* m = moveCtl.get()) m->MoveToTarget(pos);
    ChangeState(PLAYERSTATE::NORMAL);
    getOnCarPos = pos;
    temCar = cc;
    if (cc) {
        if (AIsystem_script* ai = cc->AICarCtl.get()) {
            // Brakes the car, switches off its own driving and clears its speed, so that the point
            // the player walks to does not move away from him.
            ai->isbrake = true;
            if (AICarMotor* motor = ai->motor.get()) motor->setEnabled(false);
        }
        fireTarget = nullptr;
        preFireTarget = nullptr;
        if (eng::Body* b = cc->m_rigidbody.get()) {
            b->setKinematic(false);
            b->setVelocity(eng::vec3(0.f));
            b->setAngularVelocityRad(eng::vec3(0.f));
        }
    }
    startGetOnCarTime = 0.f;
    // His own parked car needs no marker on the map while he is getting into it.
    if (cc && CarManage::instance && CarManage::instance->playerCar.get() == cc)
        ShowParkedCarMarker(cc, false);
}

// Ends a walk that takes too long, for instance because something stands in the way. Time counts
// only while changingTheCarFlag is set.
void PlayerController::GetOnCarTimeout(float dt) {
    if (!changingTheCarFlag) return;
    startGetOnCarTime += dt;
    if (startGetOnCarTime >= kGetOnTimeout) DirectGetOnCar();
}

void PlayerController::DirectGetOnCar() {
    VechicleController* v = temCar.get();
    if (!v) return;
    eng::Shape* collider = node()->find<eng::Shape>();
    // The enabled collider also serves as a mark that the shortcut has not been taken yet.
    // GetOnCarTimeout may call this on several frames, and only the first one moves the player.
    if (!collider || !collider->enabled()) return;
    if (eng::Node* door = v->getOnPoint.get()) {
        node()->setPos(door->pos());
        node()->setEuler(door->euler());
    }
    // The walk then arrives at once.
    collider->setEnabled(false);
}

// The walk has ended: fixes the player to the seat node, switches off his movement and physics,
// and starts the slide. From here on car holds the vehicle and temCar is empty.
void PlayerController::OnGetOnCarMoveDone() {
    VechicleController* v = temCar.get();
    if (!v) return;
    HideWallMarker();
    occlusionCount = 0;
    node()->attach(getOnCarPos.get());
    if (PlayerMovementCtl* m = moveCtl.get()) m->setEnabled(false);
    SetBodyActive(false);
    getOnCarLerpPercent = 0.f;
    getOnCarLerpFlag = true;
    // Read after attaching, so the start pose is relative to the seat and SeatLerp can run it down
    // to zero.
    getOnStartPos = node()->localPos();
    getOnStartQua = node()->localRot();
    car = v;
    temCar = nullptr;
    SetVehicleLayer(v, "PlayerCar");
    v->setEnabled(true);
    if (AIsystem_script* ai = v->AICarCtl.get()) {
        // A police car is reported as such whether or not it was moving; another car counts as
        // robbed only when it was moving.
        if (ai->policeFlag)
            PoliceLevelCtl::RobPoliceCar();
        else if (ai->moveFlag)
            PoliceLevelCtl::RobCar();
    }
    ChangeState(PLAYERSTATE::CAR);
    onGetOnCarDone.raise();
}

// Slides the player from the door to the seat's origin in 1 / kSeatLerpRate seconds. The blend is
// clamped for the pose, while the raw sum decides when the slide is over.
void PlayerController::SeatLerp(float dt) {
    if (!getOnCarLerpFlag) return;
    getOnCarLerpPercent += dt * kSeatLerpRate;
    const float p = eng::clamp01(getOnCarLerpPercent);
    node()->setLocalPose(eng::lerp(getOnStartPos, eng::vec3(0.f), p),
                         eng::slerp(getOnStartQua, eng::quat(1.f, 0.f, 0.f, 0.f), p));
    if (getOnCarLerpPercent < 1.f) return;
    getOnCarLerpFlag = false;
    CamFollowVehicle(true);
    VechicleController* v = car.get();
    AIsystem_script* ai = v ? v->AICarCtl.get() : nullptr;
    // A moving car has the robbery door scene, which has its own waiting time before the player
    // can drive.
    if (ai && ai->moveFlag) {
        v->OnRobCarOpenDoor();
        after("InvokeGetOnCar", kRobDoorTime);
    } else {
        if (v) v->OnOpenDoor();
        after("InvokeGetOnCar", kDoorTime);
    }
}

// Last step of boarding: only now is the vehicle enabled for driving and the timeout flag
// released.
void PlayerController::InvokeGetOnCar() {
    if (eng::Node* shadow = playerShadow.get()) shadow->setActiveTree(false);
    changingTheCarFlag = false;
    if (VechicleController* v = car.get()) v->OnEnableCar();
    if (eng::Node* f = firedTarget.get())
        if (eng::Node* hips = Hips()) f->setPos(hips->pos());
}

// Starts the exit, with a longer or shorter ray to the left for a motorbike or a car. car stays
// set through the clip, because PlayExitClip reads it and GetOffCarDone needs it to finish.
void PlayerController::GetOffCar() {
    VechicleController* v = car.get();
    if (!v) return;
    AIsystem_script* ai = v->AICarCtl.get();
    eng::Node* side = ai ? ai->leftSideRayPos.get() : nullptr;
    if (side)
        if (eng::PhysicsWorld* world = eng::physics(engine());
            world && world->castRay(side->pos(), side->fwd(), v->motorFlag ? kMotorExitRay : kCarExitRay)) {
            // The driver's side is blocked: the button works again at once.
            changingTheCarFlag = false;
            return;
        }
    if (CarManage::instance && CarManage::instance->playerCar.get() == v) ShowParkedCarMarker(v, true);
    v->OnDisableCar();
    v->OnCloseDoor();
    PlayExitClip();
    CamFollowVehicle(false);
}

// Finishes an exit and can be reached both from the clip and from the timer. The first call
// cancels the timer and empties car, so a second one returns at the guard.
void PlayerController::GetOffCarDone() {
    VechicleController* v = car.get();
    if (!v) return;
    cancelAfter("GetOffCarDone");
    node()->attach(nullptr);
    if (PlayerMovementCtl* m = moveCtl.get()) {
        m->setEnabled(true);
        m->playerFaceAngle = node()->euler().y;
    }
    SetBodyActive(true);
    // Needs the vehicle, so it comes before car is emptied.
    SetVehicleLayer(v, "Car");
    car = nullptr;
    ChangeState(PLAYERSTATE::NORMAL);
    onGetOffCarDone.raise();
    if (eng::Node* shadow = playerShadow.get()) shadow->setActiveTree(true);
    if (AudioController* a = AudioController::instance.get()) a->stop(AudioType::ENGINE);
}

// Takes the player out at once, with no clip, door or check for a blocked side, and sets him down
// at height 0. His own car goes back to its place through CarManage, and another goes back to the
// pool.
void PlayerController::PlayerGetOffCar() {
    if (curState != PLAYERSTATE::CAR) return;
    VechicleController* v = car.get();
    if (!v) return;
    CarManage* cm = CarManage::instance.get();
    const bool own = cm && cm->playerCar.get() == v;
    v->ResetPoint();
    v->OnDisableCar();
    CamToPlayerRightNow();
    if (own) {
        GetOffCarDone();
        KeepYawOnly();
        eng::vec3 p = node()->pos();
        node()->setPos(eng::vec3(p.x, 0.f, p.z));
        cm->ResetPlayerCarPos();
    } else {
        // Detached before the car is recycled, so that the player is not under its node when the
        // pool takes it.
        node()->attach(nullptr);
        if (AICarPoolController* pool = AICarPoolController::instance.get())
            if (AIsystem_script* ai = v->AICarCtl.get()) pool->recylecar(ai);
        GetOffCarDone();
        KeepYawOnly();
        eng::vec3 p = node()->pos();
        node()->setPos(eng::vec3(p.x, 0.f, p.z));
    }
}

// Throws the rider off as a ragdoll. Movement and colliders stay off here; OnGetUpDone switches
// them on once he has got up.
void PlayerController::CrashFromMotor() {
    VechicleController* v = car.get();
    if (!v) return;
    if (CarManage::instance && CarManage::instance->playerCar.get() == v) ShowParkedCarMarker(v, true);
    // Ten forward and five up: a bike facing along z throws the bones at (0, 5, 10). The player's
    // own body is skipped, since only the bones below it are to fly.
    const eng::vec3 throwVel = v->node()->fwd() * 10.f + eng::vec3(0.f, 5.f, 0.f);
    eng::Body* own = node()->find<eng::Body>();
    for (eng::Body* b : node()->findAllBelow<eng::Body>(true))
        if (b != own) b->setVelocity(throwVel);
    ChangeState(PLAYERSTATE::RAGDOLL);
    v->OnDisableCar();
    CamFollowRagdoll();
    node()->attach(nullptr);
    KeepYawOnly();
    SetVehicleLayer(v, "Car");
    car = nullptr;
    onGetOffCarDone.raise();
    if (eng::Node* shadow = playerShadow.get()) shadow->setActiveTree(true);
    if (AudioController* a = AudioController::instance.get()) a->stop(AudioType::ENGINE);
    if (GameController* gc = GameController::instance.get(); gc && gc->curGameMode == GAMEMODE::ROBMOTOR)
        if (auto* mode = dynamic_cast<RobMotorModeController*>(gc->robMotorMode.get())) mode->CheckTitle();
}

// Calls off the walk to a vehicle. After arrival temCar is empty, so a player already seated is
// not affected.
void PlayerController::QuitGetOnCar() {
    if (!temCar) return;
    if (PlayerMovementCtl* m = moveCtl.get()) {
        m->moveToTargetFlag = false;
        m->moveTarget = nullptr;
    }
    temCar = nullptr;
    changingTheCarFlag = false;
}

}  // namespace city
