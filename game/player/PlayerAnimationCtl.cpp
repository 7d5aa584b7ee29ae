/*
 * Turns the player state, the body's motion and the input into clip fades and bone turns. Creation
 * finds or builds the rig, then AwakeInit stores the body and sets up the clips. Each frame
 * curState picks locomotion, the combo check or directional aiming, and the aim lock is judged
 * after that. The fixed step measures travel for aiming and moves the punch lunge, and the late
 * frame bends the bones with the values both have left. needToAimFlag, aimConditionFlag and
 * isAimFlag carry an aim through these stages, from request to lock to bone work.
 */
#include "game/player/PlayerAnimationCtl.h"

#include <cmath>

#include "engine/anim/ClipPlayer.h"
#include "engine/anim/ClipState.h"
#include "engine/anim/Rig.h"
#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/input/Input.h"
#include "engine/math/Math.h"
#include "engine/physics/Body.h"
#include "engine/render/RigDraw.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Spawn.h"
#include "game/ai/AIController.h"
#include "game/ai/AIsystem_script.h"
#include "game/foundation/AudioController.h"
#include "game/foundation/MyAnimaQue.h"
#include "game/gameui/MyVexuJoyStick.h"
#include "game/player/GunCtl.h"
#include "game/player/PlayerController.h"
#include "game/player/PlayerMovementCtl.h"
#include "game/player/VechicleController.h"

namespace city {

ENG_REGISTER(PlayerAnimationCtl)

namespace {
const eng::vec3 kUp{0.f, 1.f, 0.f};
}

// InvokeCarLaunch and InvokeEngine are registered as methods because EnterCar schedules them by
// these strings; a rename has to change both places. Running state such as curState, the aim flags
// and the timers is not registered.
void PlayerAnimationCtl::reflect(eng::Reflect<PlayerAnimationCtl>& r) {
    r.field("playerCtl", &PlayerAnimationCtl::playerCtl)
        .field("player", &PlayerAnimationCtl::player)
        .field("idle0", &PlayerAnimationCtl::idle0)
        .field("walk", &PlayerAnimationCtl::walk)
        .field("run", &PlayerAnimationCtl::run)
        .field("dieClip", &PlayerAnimationCtl::dieClip)
        .field("fightIdle", &PlayerAnimationCtl::fightIdle)
        .field("fightWalk", &PlayerAnimationCtl::fightWalk)
        .field("fight0", &PlayerAnimationCtl::fight0)
        .field("fight1", &PlayerAnimationCtl::fight1)
        .field("fight2", &PlayerAnimationCtl::fight2)
        .field("fight3", &PlayerAnimationCtl::fight3)
        .field("beatenLeft", &PlayerAnimationCtl::beatenLeft)
        .field("beatenRight", &PlayerAnimationCtl::beatenRight)
        .field("handGunIdle", &PlayerAnimationCtl::handGunIdle)
        .field("handGunShot", &PlayerAnimationCtl::handGunShot)
        .field("handGunReload", &PlayerAnimationCtl::handGunReload)
        .field("machineGunIdle", &PlayerAnimationCtl::machineGunIdle)
        .field("machineGunAimIdle", &PlayerAnimationCtl::machineGunAimIdle)
        .field("machineGunShot", &PlayerAnimationCtl::machineGunShot)
        .field("machineGunReload", &PlayerAnimationCtl::machineGunReload)
        .field("machineGunRun", &PlayerAnimationCtl::machineGunRun)
        .field("enterCarClip", &PlayerAnimationCtl::enterCarClip)
        .field("exitCarClip", &PlayerAnimationCtl::exitCarClip)
        .field("robCarClip", &PlayerAnimationCtl::robCarClip)
        .field("enterMotorClip", &PlayerAnimationCtl::enterMotorClip)
        .field("exitMotorClip", &PlayerAnimationCtl::exitMotorClip)
        .field("gunDriection", &PlayerAnimationCtl::gunDriection)
        .field("waist", &PlayerAnimationCtl::waist)
        .field("back", &PlayerAnimationCtl::back)
        .field("machineGunShotWaist", &PlayerAnimationCtl::machineGunShotWaist)
        .field("handGunShotWaist", &PlayerAnimationCtl::handGunShotWaist)
        .field("fightStateWaitTime", &PlayerAnimationCtl::fightStateWaitTime)
        .field("fightComboTime", &PlayerAnimationCtl::fightComboTime)
        .field("anima", &PlayerAnimationCtl::anima)
        .field("rootBone", &PlayerAnimationCtl::rootBone)
        .field("maxIdleSpeed", &PlayerAnimationCtl::maxIdleSpeed)
        .field("minWalkSpeed", &PlayerAnimationCtl::minWalkSpeed)
        .field("moveAnimations", &PlayerAnimationCtl::moveAnimations)
        .field("machineGunmoveAnimations", &PlayerAnimationCtl::machineGunmoveAnimations)
        .field("playerSkinnedMesh", &PlayerAnimationCtl::playerSkinnedMesh)
        .field("fightMoveSpeed", &PlayerAnimationCtl::fightMoveSpeed)
        .field("myAnimaQue", &PlayerAnimationCtl::myAnimaQue)
        .field("model", &PlayerAnimationCtl::model)
        .method("InvokeCarLaunch", &PlayerAnimationCtl::InvokeCarLaunch)
        .method("InvokeEngine", &PlayerAnimationCtl::InvokeEngine);
}

void PlayerAnimationCtl::onCreate() {
    // The order matters here: a clip player already wired or found under the node prevents a
    // second rig from being built, and the queue gets its player last, so that it also receives
    // one that BuildModel has just made.
    if (!anima) anima = node()->find<eng::ClipPlayer>();
    if (!anima && !model.empty()) BuildModel();
    if (!myAnimaQue) myAnimaQue = node()->find<MyAnimaQue>();
    if (MyAnimaQue* q = myAnimaQue.get(); q && !q->anima) q->anima = anima;
}

void PlayerAnimationCtl::BuildModel() {
    // Looked up quietly first: a tree baked without the character's clips (the road bake's checks) loads the
    // player without a body.
    eng::Ref<eng::Template> t =
        eng::res().find(model, "template") ? eng::res().tmpl(model) : eng::Ref<eng::Template>();
    eng::Node* m = t ? eng::spawn(t, node()) : nullptr;
    if (!m) {
        eng::Log::warn("PlayerAnimationCtl: no rig at \"" + model + "\"; the player shows no body");
        return;
    }
    // anima has to be set before the loop below, because Bone searches from the clip player's node
    // and returns none without it. Only references still empty are filled, so bones wired by hand
    // keep their place. The chest serves three of them: the aiming back and the mask of both shot
    // clips.
    anima = m->find<eng::ClipPlayer>();
    if (!playerSkinnedMesh) playerSkinnedMesh = m->find<eng::RigDraw>();
    for (auto [ref, bone] : {std::pair{&waist, "Waist"},
                             {&back, "Chest"},
                             {&machineGunShotWaist, "Chest"},
                             {&handGunShotWaist, "Chest"},
                             {&gunDriection, "GunDir"},
                             {&rootBone, "Hips"}})
        if (!*ref) *ref = Bone(bone);
}

eng::Node* PlayerAnimationCtl::Bone(const char* name) const {
    const eng::ClipPlayer* a = anima.get();
    const std::string path = eng::rigPath(name);
    return a && !path.empty() ? a->node()->findPath(path) : nullptr;
}

// --- set-up ------------------------------------------------------------------------------------------

eng::ClipState* PlayerAnimationCtl::St(const std::string& clip) const {
    // The common lookup for clips: a missing clip player or an empty clip name gives null, and
    // callers test for that and skip their work.
    eng::ClipPlayer* a = anima.get();
    return a && !clip.empty() ? a->state(clip) : nullptr;
}

// A negative weight or speed, which is the default for both, leaves that setting of the clip as it
// is; zero is a real value and gets written.
void PlayerAnimationCtl::SetUp(const std::string& clip, int layer, float weight, float speedVal) {
    eng::ClipState* s = St(clip);
    if (!s) return;
    s->setLayer(layer);
    if (weight >= 0.f) s->setWeight(weight);
    if (speedVal >= 0.f) s->setSpeed(speedVal);
}

void PlayerAnimationCtl::Mask(const std::string& clip, eng::Node* bone) {
    eng::ClipState* s = St(clip);
    if (!s || !bone) return;
    s->removeMask(bone);  // a gun set up twice keeps one mask
    s->addMask(bone);
}

// Needs the guns to be present already, since a gun that is missing now gets no clip set-up and no
// reload subscription here. Layers group the clips: 1 holds poses and locomotion, 2 the punches, 3
// the shots and the left hit, 4 the reloads, 5 the right hit and 9 death. FadeTo works in Layer
// mode, so a clip's layer decides what it is faded against.
void PlayerAnimationCtl::AwakeInit() {
    if (PlayerMovementCtl* m = player.get()) tr = m->node();
    if (Gun(false)) HandGunAwake();
    // The walking clips.
    if (eng::ClipState* s = St(idle0)) {
        s->setLayer(1);
        s->setEnabled(true);
        s->setWeight(1.f);
    }
    SetUp(walk, 1);
    SetUp(run, 1);
    SetUp(dieClip, 9);
    SetUp(beatenLeft, 3);
    Mask(beatenLeft, waist.get());
    SetUp(beatenRight, 5);
    Mask(beatenRight, waist.get());
    // Additive, so the flinch is laid over whatever pose the upper body holds instead of replacing
    // it; the shot clips are set up the same way in GunAwake.
    if (eng::ClipState* s = St(beatenRight)) s->setBlend(eng::ClipBlend::Add);
    if (Gun(true)) MachineGunAwake();
    // The boxing clips.
    SetUp(fightIdle, 1);
    SetUp(fightWalk, 1);
    // Full weight, at less than authored speed: at 0.7 a punch clip of 0.7 seconds takes one
    // second to play.
    SetUp(fight0, 2, 1.f, 0.7f);
    SetUp(fight1, 2, 1.f, 0.7f);
    SetUp(fight2, 2, 1.f, 0.6f);
    SetUp(fight3, 2, 1.f, 0.7f);
}

// Shared set-up for both guns. The clip settings are made even when g is null, and only the reload
// speed and the subscription need the gun itself. The move clips also run their own Init here,
// before DirectionalUpdate and BoneWork read their angle and velocity.
void PlayerAnimationCtl::GunAwake(GunCtl* g, const std::string& shot, eng::Node* shotWaist,
                                  const std::string& reload, std::vector<MoveAnimation>& moves,
                                  std::initializer_list<const std::string*> poses) {
    for (const std::string* p : poses) SetUp(*p, 1);
    for (MoveAnimation& m : moves) {
        SetUp(m.clip, 1);
        m.Init();
    }
    SetUp(shot, 3);
    Mask(shot, shotWaist);
    if (eng::ClipState* s = St(shot)) s->setBlend(eng::ClipBlend::Add);
    SetUp(reload, 4);
    Mask(reload, waist.get());
    if (eng::ClipState* s = St(reload); s && g) {
        // The reload clip lasts exactly the gun's reload time; a time of none plays it as authored.
        const float t = g->gunInfo.reloadTime;
        // A 3 second clip for a 1.5 second reload gets speed 2. Both values are tested because a
        // zero time would divide by zero and a zero length would freeze the clip at speed 0.
        s->setSpeed(t > 0.f && s->length() > 0.f ? s->length() / t : 1.f);
    }
    if (g) g->onReload.add(this, &PlayerAnimationCtl::OnReload);
}

void PlayerAnimationCtl::HandGunAwake() {
    PlayerController* p = playerCtl.get();
    GunAwake(p ? p->gun.get() : nullptr, handGunShot, handGunShotWaist.get(), handGunReload, moveAnimations,
             {&handGunIdle});
}

void PlayerAnimationCtl::MachineGunAwake() {
    PlayerController* p = playerCtl.get();
    GunAwake(p ? p->machineGun.get() : nullptr, machineGunShot, machineGunShotWaist.get(), machineGunReload,
             machineGunmoveAnimations, {&machineGunIdle, &machineGunRun, &machineGunAimIdle});
}

// --- helpers -----------------------------------------------------------------------------------------

void PlayerAnimationCtl::FadeTo(const std::string& clip, float seconds) {
    if (eng::ClipPlayer* a = anima.get(); a && !clip.empty()) a->fadeTo(clip, seconds, eng::FadeMode::Layer);
}

void PlayerAnimationCtl::FadeAll(const std::string& clip) {
    if (eng::ClipPlayer* a = anima.get(); a && !clip.empty())
        a->fadeTo(clip, eng::ClipPlayer::kDefaultFade, eng::FadeMode::All);
}

bool PlayerAnimationCtl::Gun(bool machine) const {
    const PlayerController* p = playerCtl.get();
    return p && (machine ? p->machineGun : p->gun);
}

// The flash is switched off after the gun's tree is switched on, so that drawing the gun does not
// show a muzzle flash before any shot.
void PlayerAnimationCtl::SetGunActive(GunCtl* g, bool on) {
    if (!g) return;
    g->node()->setActiveTree(on);
    if (on)
        if (eng::Node* flash = g->muzzleFlash.get()) flash->setOwnActive(false);
}

// Before AwakeInit has set tr, the movement controller's node stands in for it; with neither, the
// position is the origin.
eng::vec3 PlayerAnimationCtl::BodyPos() const {
    const eng::Node* body = tr ? tr.get() : (player ? player->node() : nullptr);
    return body ? body->pos() : eng::vec3(0.f);
}

// The physics body's velocity, which picks the locomotion clips. Aiming does not use it: onStep
// works out its own velocity from the change in position.
eng::vec3 PlayerAnimationCtl::BodyVelocity() const {
    const PlayerMovementCtl* m = player.get();
    const eng::Body* b = m ? m->node()->find<eng::Body>() : nullptr;
    return b ? b->velocity() : eng::vec3(0.f);
}

eng::vec2 PlayerAnimationCtl::Stick() const {
    const PlayerMovementCtl* m = player.get();
    const MyVexuJoyStick* s = m ? m->joyStick.get() : nullptr;
    return s ? s->position : eng::vec2(0.f);
}

// Every state but MACHINEGUN gives the hand gun's pose, and Moves follows the same rule, so
// callers make sure first that a gun state is current.
const std::string& PlayerAnimationCtl::AimPose() const {
    return curState == PLAYERSTATE::MACHINEGUN ? machineGunAimIdle : handGunIdle;
}

std::vector<MoveAnimation>& PlayerAnimationCtl::Moves() {
    return curState == PLAYERSTATE::MACHINEGUN ? machineGunmoveAnimations : moveAnimations;
}

// The bounds are passed in falling order, so the result falls as speed rises: with the default 1
// and 0.5, a speed of 0.5 gives 1, 0.75 gives 0.5 and 1 gives 0.
float PlayerAnimationCtl::IdleFactor() const {
    return eng::inverseLerp(minWalkSpeed, maxIdleSpeed, speed);
}

// --- player states -----------------------------------------------------------------------------------

void PlayerAnimationCtl::OnChangePlayerState(PLAYERSTATE newState) {
    preState = curState;
    curState = newState;
    ExitState(preState);
    EnterState(newState);
    curActionState = PLAYERACTIONSTATE::IDLE;
}

void PlayerAnimationCtl::ExitState(PLAYERSTATE s) {
    PlayerController* p = playerCtl.get();
    switch (s) {
        // Leaving FIGHT empties the punch queue and then falls through to reset the combo as well.
        // Leaving NORMAL resets only the combo, so punches queued there stay in the queue.
        case PLAYERSTATE::FIGHT:
            if (MyAnimaQue* q = myAnimaQue.get()) q->Clear();
            [[fallthrough]];
        case PLAYERSTATE::NORMAL:
            fightFlag = comboFlag = false;
            comboState = FIGHTCOMBOSTATE::NONE;
            break;
        case PLAYERSTATE::HANDGUN:
        case PLAYERSTATE::MACHINEGUN:
            if (p) SetGunActive(s == PLAYERSTATE::HANDGUN ? p->gun.get() : p->machineGun.get(), false);
            // Every aim flag is dropped with the gun, so the next gun state starts in plain
            // locomotion until aiming is requested again.
            aimConditionFlag = isAimFlag = needToAimFlag = false;
            break;
        default:
            break;
    }
}

void PlayerAnimationCtl::EnterState(PLAYERSTATE s) {
    PlayerController* p = playerCtl.get();
    switch (s) {
        case PLAYERSTATE::NORMAL:
            FadeAll(idle0);
            break;
        case PLAYERSTATE::HANDGUN:
            FadeAll(idle0);
            if (p) SetGunActive(p->gun.get(), true);
            break;
        case PLAYERSTATE::MACHINEGUN:
            if (p) SetGunActive(p->machineGun.get(), true);
            FadeTo(idle0);
            if (eng::ClipState* st = St(machineGunIdle)) st->setEnabled(true);
            FadeTo(machineGunIdle);
            break;
        case PLAYERSTATE::CAR:
            EnterCar();
            break;
        case PLAYERSTATE::FIGHT:
            // The clock that sends the player back to NORMAL starts from zero on each entry.
            countFightStateTime = 0.f;
            FadeAll(fightIdle);
            break;
        case PLAYERSTATE::DIE:
            FadeTo(dieClip);
            break;
        default:
            break;
    }
}

void PlayerAnimationCtl::EnterCar() {
    const PlayerController* p = playerCtl.get();
    const VechicleController* car = p ? p->car.get() : nullptr;
    if (!car) return;
    const AIsystem_script* driver = car->AICarCtl.get();
    // No driver, or one whose moveFlag is off, means an ordinary entry: the enter clip, the launch
    // sound after 0.5 seconds and the engine after 1.3. Otherwise the launch sound is left out and
    // the engine is heard after 0.5 seconds.
    if (!driver || !driver->moveFlag) {
        FadeAll(car->motorFlag ? enterMotorClip : enterCarClip);
        after("InvokeCarLaunch", kCarLaunchDelay);
        after("InvokeEngine", kEngineDelay);
    } else {
        // Pulling a driver out: a car has its own clip, a motorbike none.
        if (!car->motorFlag) FadeAll(robCarClip);
        after("InvokeEngine", kRobEngineDelay);
    }
}

void PlayerAnimationCtl::InvokeCarLaunch() {
    if (AudioController* a = AudioController::instance.get()) a->play(AudioType::CAR_LAUNCH);
}

void PlayerAnimationCtl::InvokeEngine() {
    if (AudioController* a = AudioController::instance.get()) a->play(AudioType::ENGINE);
}

void PlayerAnimationCtl::GetOffCarAnimaClipPlay() {
    const PlayerController* p = playerCtl.get();
    const bool motor = p && p->car && p->car->motorFlag;
    FadeTo(motor ? exitMotorClip : exitCarClip);
    // Only marks the exit as running; onFrame watches the clip and tells the controller when it is
    // far enough along.
    getOffCarFlag = true;
}

// --- each frame --------------------------------------------------------------------------------------

void PlayerAnimationCtl::onFrame() {
    switch (curState) {
        case PLAYERSTATE::NORMAL:
            if (fightFlag)
                ComboCheck();
            else
                Locomotion(false);
            break;
        case PLAYERSTATE::HANDGUN:
        case PLAYERSTATE::MACHINEGUN:
            if (needToAimFlag)
                DirectionalUpdate();
            else
                Locomotion(false);
            break;
        case PLAYERSTATE::FIGHT:
            countFightStateTime += time().dt();
            // QueuePunch and OnPunched both set this clock back to zero, so with the default of 3
            // seconds the stance ends 3 seconds after the last punch queued or received. The
            // change goes through the controller and not straight to OnChangePlayerState.
            if (countFightStateTime > fightStateWaitTime)
                if (PlayerController* p = playerCtl.get()) p->ChangeState(PLAYERSTATE::NORMAL);
            if (fightFlag)
                ComboCheck();
            else
                Locomotion(true);
            break;
        default:
            break;
    }
    // Both run after the state's own update, so a lock gained this frame reaches
    // DirectionalUpdate's fades only on the next one but can already be used by BoneWork in the
    // late frame.
    AimCondition();
    AimFadeOut();
    if (getOffCarFlag) {
        const eng::ClipState* c = St(exitCarClip);
        const eng::ClipState* m = St(exitMotorClip);
        // The flag does not record which exit clip was chosen, so either one passing 0.8 counts.
        // It is cleared before the controller is called, so one exit is reported once.
        if ((c && c->normTime() > kExitDoneAt) || (m && m->normTime() > kExitDoneAt)) {
            getOffCarFlag = false;
            // The exit itself is the vehicle code's, reached by name so this side does not depend on it.
            PlayerController* p = playerCtl.get();
            const auto* done = p ? p->classInfo().findMethod("GetOffCarDone") : nullptr;
            if (done)
                (*done)(*p);
            else if (p)
                eng::Log::once("PlayerAnimationCtl.GetOffCarDone",
                               "PlayerAnimationCtl: the player has no GetOffCarDone");
        }
    }
}

// Thresholds are compared with the squared speed, which spares a square root: a speed of 1.5 gives
// 2.25 and walks, 2.5 gives 6.25 and runs. A fade starts only when the action state changes, so a
// steady walk does not restart its fade each frame. The fight stance has no run.
void PlayerAnimationCtl::Locomotion(bool fight) {
    const eng::vec3 v = BodyVelocity();
    const float v2 = eng::dot(v, v);
    const eng::vec2 stick = Stick();
    // Signed: a stick held only left or down reads as neutral.
    const bool held = stick.x >= kStickX || stick.y >= kStickY;
    if (!fight) {
        PLAYERACTIONSTATE next = PLAYERACTIONSTATE::IDLE;
        if (v2 > kRunSqr)
            next = PLAYERACTIONSTATE::RUN;
        else if (v2 > kWalkSqr || held)
            next = PLAYERACTIONSTATE::WALK;
        if (next != curActionState) ChangePlayerActionState(next);
        return;
    }
    const PlayerController* p = playerCtl.get();
    if (v2 > kWalkSqr) {
        if (curActionState != PLAYERACTIONSTATE::WALK) ChangePlayerActionState(PLAYERACTIONSTATE::WALK);
    } else if (!held) {
        if (curActionState != PLAYERACTIONSTATE::IDLE) ChangePlayerActionState(PLAYERACTIONSTATE::IDLE);
    } else if (curActionState != PLAYERACTIONSTATE::WALK && !(p && p->punchedFlag)) {
        ChangePlayerActionState(PLAYERACTIONSTATE::WALK);
    }
}

// The state is stored even when no clip follows. That is the case for action states beyond RUN,
// for RUN in the fight stance, and in a gun state once the aim has locked, when DirectionalUpdate
// chooses the clips.
void PlayerAnimationCtl::ChangePlayerActionState(PLAYERACTIONSTATE newState) {
    curActionState = newState;
    const int i = newState == PLAYERACTIONSTATE::RUN ? 2 : newState == PLAYERACTIONSTATE::WALK ? 1 : 0;
    if (newState != PLAYERACTIONSTATE::IDLE && newState != PLAYERACTIONSTATE::WALK &&
        newState != PLAYERACTIONSTATE::RUN)
        return;
    const std::string* clip = nullptr;
    if (curState == PLAYERSTATE::NORMAL || (curState == PLAYERSTATE::HANDGUN && !isAimFlag)) {
        const std::string* t[] = {&idle0, &walk, &run};
        clip = t[i];
    } else if (curState == PLAYERSTATE::MACHINEGUN && !isAimFlag) {
        const std::string* t[] = {&machineGunIdle, &machineGunRun, &machineGunRun};
        clip = t[i];
    } else if (curState == PLAYERSTATE::FIGHT) {
        const std::string* t[] = {&fightIdle, &fightWalk, nullptr};
        clip = t[i];
    }
    if (clip) FadeTo(*clip);
}

// --- punches -----------------------------------------------------------------------------------------

void PlayerAnimationCtl::QueuePunch(FIGHTCOMBOSTATE next, const std::string& clip) {
    fightFlag = true;
    countFightComboTime = countFightStateTime = 0.f;
    comboState = next;
    eng::ClipState* s = St(clip);
    if (MyAnimaQue* q = myAnimaQue.get(); q && s) q->AddAnima(s->clipPtr());
}

// Each step refuses a new punch while the one before the last queued is still playing, which
// limits how far clicks can run ahead. Three quick clicks queue fight0 and fight1, and the third
// is ignored until fight0 has ended; a later click then queues fight2. After fight3 the chain goes
// round to fight0.
void PlayerAnimationCtl::Fight() {
    const eng::ClipPlayer* a = anima.get();
    const auto playing = [a](const std::string& c) { return a && a->isPlaying(c); };
    switch (comboState) {
        case FIGHTCOMBOSTATE::NONE:
            comboFlag = true;
            FadeTo(fightIdle);
            QueuePunch(FIGHTCOMBOSTATE::FIGHT0, fight0);
            break;
        case FIGHTCOMBOSTATE::FIGHT0:
            if (!playing(fight3)) QueuePunch(FIGHTCOMBOSTATE::FIGHT1, fight1);
            break;
        case FIGHTCOMBOSTATE::FIGHT1:
            if (!playing(fight0)) QueuePunch(FIGHTCOMBOSTATE::FIGHT2, fight2);
            break;
        case FIGHTCOMBOSTATE::FIGHT2:
            if (!playing(fight1)) QueuePunch(FIGHTCOMBOSTATE::FIGHT3, fight3);
            break;
        case FIGHTCOMBOSTATE::FIGHT3:
            if (!playing(fight2)) QueuePunch(FIGHTCOMBOSTATE::FIGHT0, fight0);
            break;
    }
}

// Two separate endings: after fightComboTime without a new punch the chain restarts, so the next
// click throws fight0 again, while fightFlag falls only when the queue is empty and gives the
// frame back to Locomotion. The combo clock advances only while onFrame calls this, that is while
// fightFlag is set.
void PlayerAnimationCtl::ComboCheck() {
    if (comboFlag) {
        countFightComboTime += time().dt();
        if (countFightComboTime > fightComboTime) {
            comboFlag = false;
            comboState = FIGHTCOMBOSTATE::NONE;
        }
    }
    const MyAnimaQue* q = myAnimaQue.get();
    if (!q || q->queue.empty()) fightFlag = false;
}

void PlayerAnimationCtl::onStep() {
    const float step = time().fixedStep();
    if (needToAimFlag) {
        const eng::vec3 pos = BodyPos();
        // Velocity comes from the distance covered since the last step. It is then turned into the
        // body's own axes and flattened, so that its angle can be compared with the angles of the
        // move clips and speed ignores climbing or falling.
        velocity = (pos - lastPosition) / step;
        const eng::Node* body = tr.get();
        localVelocity = body ? body->vecToLocal(velocity) : velocity;
        localVelocity.y = 0.f;
        speed = eng::length(localVelocity);
        localVelocityAngle = MoveAnimation::HorizontalAngle(localVelocity);
        lastPosition = pos;
    }
    // The punch lunge: forward while the head punch is in its first part, at a speed that dies away.
    const MyAnimaQue* q = myAnimaQue.get();
    if (!q || q->queue.empty()) return;
    const eng::ClipState* head = St(q->queue.front()->name);
    if (head && head->normTime() < kLungeUntil) {
        // Each step removes a share of the remaining speed, with the clamp keeping it from
        // overshooting zero. With a step of 0.02 seconds the share is 0.2, so 5 becomes 4, then
        // 3.2.
        fightMoveSpeed += (0.f - fightMoveSpeed) * eng::clamp01(step * 10.f);
        if (eng::Node* body = tr.get()) {
            const eng::vec3 to = body->pos() + body->fwd() * (fightMoveSpeed * step);
            // With a physics body present the move goes through it, so the simulation and the node
            // agree on the position; the node is moved directly only when there is none.
            if (eng::Body* b = body->find<eng::Body>())
                b->teleport(to, body->rot());
            else
                body->setPos(to);
        }
    } else {
        // Past the lunge part of the clip the speed is wound up again, ready for the next punch in
        // the queue.
        fightMoveSpeed = kLungeSpeed;
    }
}

// --- aiming ------------------------------------------------------------------------------------------

void PlayerAnimationCtl::OnChangeAimState(bool isAim) {
    if (curState != PLAYERSTATE::HANDGUN && curState != PLAYERSTATE::MACHINEGUN) {
        // Out of the gun states nothing aims; a stale request is dropped all the same.
        if (!isAim) isAimFlag = needToAimFlag = aimConditionFlag = false;
        return;
    }
    if (isAim) {
        // This is only a request. AimCondition raises isAimFlag once the gun direction comes close
        // enough to a fire target; until then BoneWork stays off.
        needToAimFlag = setDefaultRotationFlag = true;
        return;
    }
    isAimFlag = needToAimFlag = aimConditionFlag = false;
    fadeOutAimAnimaFlag = true;
    fadeOutAimAnimaPercent = 1.f;
    if (anima) FadeTo(curState == PLAYERSTATE::MACHINEGUN ? machineGunIdle : idle0);
}

// The aim error is refreshed whenever there is a target, but the lock changes only while aiming is
// requested. Gaining it needs an error under 10 degrees, losing it one above 20 or below -30: an
// error of 8 locks, 15 then keeps the lock and 21 drops it. The gap stops the lock from flickering
// at the edge.
void PlayerAnimationCtl::AimCondition() {
    const PlayerController* p = playerCtl.get();
    const AIController* t = p ? p->fireTarget.get() : nullptr;
    const eng::Node* dir = gunDriection.get();
    if (!t || !dir) return;
    const eng::Node* aim = t->fireTarget ? t->fireTarget.get() : t->node();
    hitDir = aim->pos() - dir->pos();
    difAngle = eng::signedAngle(dir->fwd(), hitDir, kUp);
    if (!needToAimFlag) return;
    if (difAngle > kAimLoseRight || difAngle < kAimLoseLeft)
        aimConditionFlag = false;
    else if (std::fabs(difAngle) < kAimLock)
        aimConditionFlag = true;
    // Runs once per aim request, at its first lock. isAimFlag then stays set even if the lock is
    // lost later, and firstFlag makes BoneWork start from the body's present position and facing.
    if (setDefaultRotationFlag && aimConditionFlag) {
        setDefaultRotationFlag = false;
        isAimFlag = true;
        firstFlag = true;
    }
}

// Takes the aim pose's weight from 1 to 0 at 3 per second, so in about a third of a second, and
// then disables the clip. Outside the gun states the fade waits, since AimPose would not name the
// right clip there.
void PlayerAnimationCtl::AimFadeOut() {
    if (!fadeOutAimAnimaFlag) return;
    if (curState != PLAYERSTATE::HANDGUN && curState != PLAYERSTATE::MACHINEGUN) return;
    eng::ClipState* pose = St(AimPose());
    if (fadeOutAimAnimaPercent <= 0.f) {
        fadeOutAimAnimaFlag = false;
        if (pose) pose->setEnabled(false);
    }
    fadeOutAimAnimaPercent -= 3.f * time().dt();
    if (pose) pose->setWeight(eng::clamp01(fadeOutAimAnimaPercent));
}

// Picks the move clip whose direction is nearest to the body's actual travel, or the aim pose when
// standing. It relies on the speed and angle that onStep last measured.
void PlayerAnimationCtl::DirectionalUpdate() {
    const float idle = IdleFactor();
    idleWeight += (idle - idleWeight) * eng::clamp01(time().dt() * 10.f);
    curActionState = idleWeight >= 0.9f ? PLAYERACTIONSTATE::IDLE : PLAYERACTIONSTATE::WALK;
    bool standing = speed < 0.1f;
    if (curState == PLAYERSTATE::MACHINEGUN) {
        const auto* input = engine().get<eng::Input>();
        const float h = input ? input->axis("Horizontal") : 0.f;
        const float v = input ? input->axis("Vertical") : 0.f;
        // The machine gun also needs both movement axes at rest, so a pressed direction brings in
        // a move clip before the body has gained speed.
        standing = speed <= 0.1f && std::fabs(h) < 0.01f && std::fabs(v) < 0.01f;
    }
    if (standing) {
        bestAnimation = nullptr;
        FadeTo(AimPose());
        return;
    }
    const MoveAnimation* best = nullptr;
    smallestDiff = 0.f;
    for (const MoveAnimation& m : Moves()) {
        angleDiff = eng::deltaAngle(localVelocityAngle, m.angle);
        diff = std::fabs(angleDiff);
        // With the current clip at 0 degrees and another at 90, travel at 46 gives 41.4 against 44
        // and keeps the current one; at 48 it is 43.2 against 42 and the other takes over.
        if (&m == bestAnimation) diff *= 0.9f;  // the current clip is kept unless another is clearly nearer
        if (!best || diff < smallestDiff) {
            best = &m;
            smallestDiff = diff;
        }
    }
    bestAnimation = best;
    if (best) FadeTo(best->clip, kDirectionalFade);
}

void PlayerAnimationCtl::onLateFrame() {
    if (isAimFlag) BoneWork();
}

// Turns the hips towards the direction of travel, turns the waist back and pitches the back at the
// target. The turns are multiplied onto the bones' present rotations, so each call needs a pose
// freshly written by the clips; a second call on the same pose would double them.
void PlayerAnimationCtl::BoneWork() {
    if (curState != PLAYERSTATE::HANDGUN && curState != PLAYERSTATE::MACHINEGUN) return;
    const eng::Node* body = tr.get();
    if (!body) return;
    const float dt = time().dt();
    const float idle = IdleFactor();
    if (firstFlag) {
        lastPosition = body->pos();
        firstFlag = false;
        lowerBodyForward = lowerBodyForwardTarget = body->fwd();
    }
    bool& moveFlag = curState == PLAYERSTATE::MACHINEGUN ? machineGunMoveFlag : handGunMoveFlag;
    if (idle < 1.f) {
        moveFlag = true;
        const eng::ClipState* pose = St(AimPose());
        // While the standing aim pose still weighs 0.2 or more the leg angle is left alone,
        // because the move clips do not yet carry the pose.
        if (!pose || pose->weight() < 0.2f) {
            eng::vec3 animated(0.f);
            for (const MoveAnimation& m : Moves()) {
                const eng::ClipState* s = St(m.clip);
                if (!s || s->weight() == 0.f || eng::dot(m.velocity, localVelocity) <= 0.f) continue;
                animated += m.velocity * s->weight();
            }
            // The target is what the blended clips leave uncovered: if they step along heading 0
            // while the body travels along 30, the hips owe 30 degrees. At a frame time of 0.02
            // seconds a fifth of the gap is closed, so the first frame turns them by 6.
            const float target =
                eng::deltaAngle(eng::heading(eng::rotate(body->rot(), animated)), eng::heading(velocity));
            lowerBodyDeltaAngle += eng::deltaAngle(lowerBodyDeltaAngle, target) * eng::clamp01(dt * 10.f);
            lowerBodyForwardTarget = body->fwd();
            lowerBodyForward = eng::rotate(eng::angleAxis(lowerBodyDeltaAngle, kUp), body->fwd());
        }
    } else {
        moveFlag = false;
        // While standing, the legs keep their facing as the body turns above them. Once the
        // difference passes 20 degrees one way or 25 the other, the body's present facing becomes
        // their new target and they swing round to it.
        lowerBodyForward = eng::rotateTowards(lowerBodyForward, lowerBodyForwardTarget, 300.f * dt, 1.f);
        lowerBodyDeltaAngle = eng::deltaAngle(eng::heading(body->fwd()), eng::heading(lowerBodyForward));
        if (lowerBodyDeltaAngle > 20.f || lowerBodyDeltaAngle < -25.f) lowerBodyForwardTarget = body->fwd();
    }
    const eng::quat q = eng::angleAxis(lowerBodyDeltaAngle, kUp);
    // The hips come first: the waist's rotation is read after they have turned, so the inverse
    // turn takes out exactly what it inherited and the upper body keeps its aim.
    if (eng::Node* r = rootBone.get()) r->setRot(q * r->rot());
    if (eng::Node* w = waist.get()) w->setRot(eng::inverse(q) * w->rot());
    const eng::Node* dir = gunDriection.get();
    eng::Node* b = back.get();
    // The back is not pitched during a reload, which would bend the reload clip, nor when the
    // player stands without a lock.
    if (reloadFlag || !dir || !b || !(aimConditionFlag || moveFlag)) return;
    const float pitch = eng::signedAngle(dir->fwd(), hitDir, dir->right());
    b->setRot(b->rot() * eng::angleAxis(-pitch, eng::vec3(0.f, 0.f, 1.f)));
}

// --- reload, shots and hits --------------------------------------------------------------------------

void PlayerAnimationCtl::OnClickFire() {
    switch (curState) {
        case PLAYERSTATE::NORMAL:
        case PLAYERSTATE::FIGHT:
            Fight();
            break;
        case PLAYERSTATE::HANDGUN:
            if (anima) anima->play(handGunShot);
            break;
        case PLAYERSTATE::MACHINEGUN:
            if (anima) anima->play(machineGunShot);
            break;
        default:
            break;
    }
}

// GunAwake sets the speed to length over reload time, so this gives back the gun's reload time: a
// 3 second clip at speed 2 lasts 1.5 seconds.
float PlayerAnimationCtl::HandGunReloadClipTime() const {
    const eng::ClipState* s = St(handGunReload);
    return s && s->speed() > 0.f ? s->length() / s->speed() : 0.f;
}

// Both guns' reload events arrive here, and curState decides which clip is meant; outside the gun
// states the event is ignored. reloadFlag then keeps BoneWork from pitching the back until
// OnReloadDone.
void PlayerAnimationCtl::OnReload() {
    const std::string* clip = curState == PLAYERSTATE::MACHINEGUN ? &machineGunReload
                              : curState == PLAYERSTATE::HANDGUN  ? &handGunReload
                                                                  : nullptr;
    if (!clip) return;
    if (eng::ClipState* s = St(*clip)) s->setEnabled(true);
    FadeTo(*clip);
    reloadFlag = true;
}

void PlayerAnimationCtl::OnReloadDone() {
    reloadFlag = false;
}

void PlayerAnimationCtl::OnPunched() {
    FadeTo(beatenLeft);
    // Stops the walk clip on a hit. Going through ChangePlayerActionState keeps the stored state
    // and the clip in step, so Locomotion can start the walk again later.
    if (curActionState == PLAYERACTIONSTATE::WALK) ChangePlayerActionState(PLAYERACTIONSTATE::IDLE);
    countFightStateTime = 0.f;
}

void PlayerAnimationCtl::OnShotted() {
    const PlayerController* p = PlayerController::instance.get();
    // In a car the hit clip is skipped; the motorbike has its own entry below, which plays it
    // without asking for the state.
    if (p && p->curState == PLAYERSTATE::CAR) return;
    if (anima) anima->play(beatenRight);
}

void PlayerAnimationCtl::OnShottedInMotor() {
    if (anima) anima->play(beatenRight);
}

}  // namespace city
