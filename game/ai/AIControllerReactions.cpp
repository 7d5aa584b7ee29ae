// The brain's reactions: its shots landing on the player, the player's bullets, punches and car, alarms,
// and the death handling.
#include <algorithm>

#include "engine/anim/ClipPlayer.h"
#include "engine/anim/ClipState.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/math/Math.h"
#include "engine/physics/Body.h"
#include "engine/physics/Contact.h"
#include "engine/physics/Shape.h"
#include "game/ai/AIController.h"
#include "game/city/CitySenceController.h"
#include "game/city/FallingObjPool.h"
#include "game/city/GameController.h"
#include "game/city/PoliceLevelCtl.h"
#include "game/city/RagDollPool.h"
#include "game/foundation/AudioController.h"
#include "game/foundation/GlobalDefine.h"
#include "game/foundation/GlobalInf.h"
#include "game/gameui/GameUIController.h"
#include "game/gameui/KillLabelController.h"
#include "game/missions/CarKillingModeControllor.h"
#include "game/missions/FightingModeController.h"
#include "game/missions/GunKillingModeControllor.h"
#include "game/missions/SurvivalModeController.h"
#include "game/player/GunCtl.h"
#include "game/player/HealthController.h"
#include "game/player/PlayerAnimationCtl.h"
#include "game/player/PlayerController.h"
#include "game/player/VechicleController.h"

namespace city {

namespace {
void Play(AudioType t) {
    if (AudioController* a = AudioController::instance.get()) a->play(t);
}
bool Woman(NPCTYPE t) {
    return t == NPCTYPE::NORMALWOMEN || t == NPCTYPE::NORMALWOMEN2;
}
GAMEMODE CurMode() {
    const GameController* gc = GameController::instance.get();
    return gc ? gc->curGameMode : GAMEMODE::NORMAL;
}
// Null when there is no game controller or the running mode is of another type, so callers test
// the result before touching killNum.
template <class M>
M* ModeOf() {
    const GameController* gc = GameController::instance.get();
    return gc ? dynamic_cast<M*>(gc->curMode.get()) : nullptr;
}
}  // namespace

// Schedules BulletAttack by its name, so the string has to follow if the method is renamed.
// AIGunState::MyUpdate passes the flight time as t.
void AIController::InvokeBulletAttack(float t) {
    after("BulletAttack", static_cast<double>(t));
}

void AIController::BulletAttack() {
    PlayerController* p = Player();
    if (!p) return;
    // Only the gun state that fired delivers: a shot landing after the person left it is lost.
    const GunCtl* g = nullptr;
    if (curState == &handGunState)
        g = handGunState.handGun.get();
    else if (curState == &machineGunState)
        g = machineGunState.machineGun.get();
    if (!g) return;
    // The damage is read from the gun held when the bullet lands, not stored at the moment of
    // firing.
    p->OnShotted(g->gunInfo.damage, this);
}

// Reports this person to the police level at most once until attackedFlag is cleared; later hits
// return at once. An attackFlag person raises no report unless he is police and was not touched by
// a car.
void AIController::FirstOffence(bool car) {
    if (attackedFlag) return;
    attackedFlag = true;
    if (car) {
        if (!attackFlag) PoliceLevelCtl::ScratchPerson();
    } else if (policeFlag) {
        PoliceLevelCtl::AttackPolice();
    } else if (!attackFlag) {
        PoliceLevelCtl::AttackPerson();
    }
}

void AIController::OnShotted(PlayerController* tar, float damageVal) {
    chasingStartPos = node()->pos();
    damagedFlag = true;
    alarmFlag = true;
    if (CitySenceController* c = CitySenceController::instance.get()) c->AlarmNPC();
    FirstOffence(false);
    eng::ClipPlayer* a = anima.get();
    eng::ClipState* hit = nullptr;
    // The hit clip is shared by all the cases below, so each one sets its layer and wrap again
    // before use.
    if (a && !shottedState.animaClip.empty()) hit = a->state(shottedState.animaClip.front());
    switch (curState->stateName) {
        case AISTATE::IDLE:
        case AISTATE::WALK:
        case AISTATE::AFRAID:
            // People who are standing, walking or cowering stop for the hit: the clip loops on the
            // whole body while DAMAGED runs.
            if (hit) {
                hit->setLayer(1);
                hit->setWrap(eng::ClipWrap::Loop);
                // An earlier hit while running or ready to fight limited the clip to the waist;
                // that mask has to go before a whole-body reaction.
                if (mixFlag) hit->removeMask(waist.get());
            }
            mixFlag = false;
            ChangeState(AISTATE::DAMAGED);
            break;
        case AISTATE::RUNAWAY:
        case AISTATE::FIGHTREADY:
            // Runners and fighters keep their state. The hit plays once on a higher layer from the
            // waist, so the legs carry on.
            if (hit) {
                hit->setLayer(2);
                hit->addMask(waist.get());
                hit->setWrap(eng::ClipWrap::Once);
                a->fadeTo(hit->name());
            }
            mixFlag = true;
            break;
        case AISTATE::MACHINEGUN:
        case AISTATE::HANDGUN:
            // Gunmen keep shooting poses too: the hit is added at the neck, and stop before play
            // starts it over when hits come quickly.
            if (hit) {
                hit->setLayer(2);
                hit->addMask(neck.get());
                hit->setWrap(eng::ClipWrap::Once);
                hit->setBlend(eng::ClipBlend::Add);
                a->stop(hit->name());
                a->play(hit->name());
            }
            (curState->stateName == AISTATE::MACHINEGUN ? machineGunState.countShotedInterval
                                                        : handGunState.countShotedInterval) = 0.f;
            mixFlag = true;
            break;
        // In the remaining states the hit changes neither state nor clip, but the weapon and the
        // damage below still count.
        default:
            break;
    }
    // The weapon is noted before the damage, so the killing hit counts toward the kill by weapon.
    if (tar) {
        if (tar->curState == PLAYERSTATE::MACHINEGUN) onlyMachineGunFlag = true;
        if (tar->curState == PLAYERSTATE::HANDGUN) onlyHandGunFlag = true;
    }
    // The damage comes after the state change, so if this hit kills, DIE is the last state set and
    // not DAMAGED.
    if (HealthController* h = healthCtl.get()) h->Damaged(damageVal);
}

void AIController::OnPunched(PlayerController* tar, float damageVal) {
    // A dead person must not go back to PUNCHED or report another offence.
    if (dieFlag) return;
    FirstOffence(false);
    alarmFlag = true;
    if (CitySenceController* c = CitySenceController::instance.get()) c->AlarmNPC();
    // Set before the change of state so that the target is already there when PUNCHED begins.
    punchedState.target = tar ? tar->node() : nullptr;
    ChangeState(AISTATE::PUNCHED);
    onlyPunchFlag = true;  // before the damage, as for bullets
    if (HealthController* h = healthCtl.get()) h->Damaged(damageVal);
    chasingStartPos = node()->pos();
    Play(AudioType::PUNCH_PERSON);
    Play(Woman(type) ? AudioType::WOMENPUNCHED : AudioType::MANPUNCHED);
}

// Police go to their weapon or their fists, people without attackFlag become afraid, and the rest
// choose a gun state. The dead never change state here.
void AIController::OnAlarm() {
    const AISTATE s = curState->stateName;
    if (policeFlag && s != AISTATE::DIE) {
        // An armed officer already in his gun state keeps it; only the chase record is refreshed.
        if (handGunFlag) {
            if (s != AISTATE::HANDGUN) ChangeState(AISTATE::HANDGUN);
        } else if (machineGunFlag) {
            if (s != AISTATE::MACHINEGUN) ChangeState(AISTATE::MACHINEGUN);
        } else {
            ChangeState(AISTATE::FIGHTREADY);
        }
        chasingStartPos = node()->pos();
        chasingStartFlag = true;
        return;
    }
    alarmFlag = true;
    // Someone already afraid is not sent into AFRAID again, so repeated alarms do not restart it.
    if (s == AISTATE::DIE || s == AISTATE::AFRAID) return;
    if (!attackFlag) {
        ChangeState(AISTATE::AFRAID);
        return;
    }
    const AISTATE next = GunChoiceMachineFirst();
    if (s != next) ChangeState(next);
}

void AIController::onContactBegin(const eng::Contact& c) {
    eng::Node* other = c.otherBodyNode.get();
    static const int playerCar = eng::layerOf("PlayerCar");
    if (!other || other->layer() != playerCar) return;
    // The touched body may be a part below the vehicle's root, so the controller is looked for
    // upward from it.
    VechicleController* v = other->findAbove<VechicleController>();
    if (!v) return;
    OnCarContact(v->node(), v->currentSpeed);
}

// Sorts a touch by speed and by how squarely the car hit: fast and central kills, anything else
// makes the person dodge.
void AIController::OnCarContact(eng::Node* car, float currentSpeed) {
    if (!car) return;
    // Reversing can give a negative speed, and it has to hurt as much as driving forward.
    const float speed = std::fabs(currentSpeed);
    // Distance from the car's centre line, not from its centre: someone 10 ahead and 1 to the
    // right gives 1, however long the car is.
    const float lateral = std::fabs(eng::dot(node()->pos() - car->pos(), car->right()));
    const AudioType cry = Woman(type) ? AudioType::WOMENSCREAM : AudioType::MANSCREAM;
    if (speed > kCarKillSpeed && lateral < kCarKillLateral) {
        // Set before OnDie, which reads the flag to choose the crash report and to leave out the
        // ragdoll push, then clears it.
        killedByCarFlag = true;
        ++GlobalInf::carKillNum;
        OnDie();
        Play(AudioType::CAR_HIT_HUMAN);
        Play(cry);
        return;
    }
    if (speed > kCarKillSpeed) {
        // A fast car brushing past someone already attacked causes no new dodge; a first brush is
        // reported and dodged without a cry.
        if (attackedFlag) return;
        FirstOffence(true);
        dodgeState.carPos = car;
        ChangeState(AISTATE::DODGE);
        return;
    }
    // A slow touch causes a dodge and a cry each time, while FirstOffence keeps the report to the
    // first one.
    FirstOffence(true);
    dodgeState.carPos = car;
    ChangeState(AISTATE::DODGE);
    Play(cry);
}

// Copies the pose bone by bone, pairing children by index, so both trees need the same child
// order. With 5 children against 3, only the first 3 pairs are posed. Bodies are stopped on the
// way, so a reused ragdoll does not keep its old motion.
void AIController::SetChildPos(eng::Node* target, eng::Node* temp) {
    if (!target || !temp) return;
    if (eng::Body* b = temp->find<eng::Body>()) {
        b->setVelocity(eng::vec3(0.f));
        b->setAngularVelocityRad(eng::vec3(0.f));
    }
    temp->setLocalPose(target->localPos(), target->localRot());
    const int n = std::min(target->childCount(), temp->childCount());
    for (int i = 0; i < n; ++i) SetChildPos(target->child(i), temp->child(i));
}

// Takes the count already raised by the caller and shows it 2 units above the person; without a
// HUD the kill still counts.
void AIController::ShowKill(int count) {
    GameUIController* hud = GameUIController::instance.get();
    KillLabelController* l = hud ? hud->killLabel.get() : nullptr;
    if (!l) return;
    l->Reset(count, node()->pos() + eng::vec3(0.f, 2.f, 0.f));
}

// Runs a death once: it stops the body, updates the counters, swaps in the ragdoll, reports to the
// police level and finally tells the game mode. The order matters, because later steps read flags
// and counts set by earlier ones.
void AIController::OnDie() {
    if (dieFlag) return;
    // Raised first, so a second call, even one made from inside the steps below, cannot count the
    // death twice.
    dieFlag = true;
    ChangeState(AISTATE::DIE);
    if (eng::Shape* s = node()->find<eng::Shape>()) s->setEnabled(false);
    // With its shape disabled the body has nothing to rest on, and gravity would pull it through
    // the ground.
    if (eng::Body* b = node()->find<eng::Body>()) b->setGravity(false);
    const int only = int(onlyPunchFlag) + int(onlyHandGunFlag) + int(onlyMachineGunFlag);
    // A weapon is credited only if it was the single kind used: handgun hits alone give 1 and
    // count, while a punch followed by a handgun hit gives 2 and credits neither.
    if (only == 1) {
        if (onlyPunchFlag) ++GlobalInf::punchKillNum;
        if (onlyHandGunFlag) ++GlobalInf::handGunKillNum;
        if (onlyMachineGunFlag) ++GlobalInf::machineGunKillNum;
    }
    PlayerController* p = Player();
    // The player must not keep aiming at a body, so the target is released and the aim pose
    // dropped.
    if (p && p->fireTarget.get() == this) {
        p->fireTarget = nullptr;
        if (p->preFireTarget.get() == this) p->preFireTarget = nullptr;
        if (PlayerAnimationCtl* a = p->animaCtl.get()) a->OnChangeAimState(false);
    }
    ++GlobalInf::totalKillNum;
    ++GlobalInf::curKill;
    ++GlobalInf::dailyKillNum;
    const int t = static_cast<int>(type);
    if (policeFlag) {
        ++GlobalInf::policeKillNum;
        // The groups rest on the order of NPCTYPE: values from NORMALBLACK_PUNCH to NORMALWOMEN2
        // are citizens and those outside are gangsters, with police sorted out first. A new enum
        // value has to be placed with this in mind.
        ++GlobalInf::dailyKillPoliceNum;
    } else if (t < static_cast<int>(NPCTYPE::NORMALBLACK_PUNCH) ||
               t > static_cast<int>(NPCTYPE::NORMALWOMEN2)) {
        ++GlobalInf::totalKillGangsters;
        ++GlobalInf::dailyKillGangstarNum;
    } else {
        ++GlobalInf::totalKillCitizens;
    }
    if (!GlobalDefine::smallPhoneFlag) {
        // The ragdoll is taken from the pool only when none is held. If none is available, the
        // animated model stays visible.
        if (!ragDollObj)
            if (RagDollPool* rags = RagDollPool::instance.get()) ragDollObj = rags->GetNpcRagdoll(type);
        if (eng::Node* rag = ragDollObj.get()) {
            eng::Node* model = anima ? anima->node() : nullptr;
            rag->attach(node());
            rag->setLocalPose(eng::vec3(0.f), eng::identityRot());
            if (model) {
                // Posed before it is activated, so the ragdoll starts from the model's last pose.
                // This also has to come before the push, since SetChildPos zeroes velocities.
                SetChildPos(model, rag);
                model->setActiveTree(false);
            }
            rag->setActiveTree(true);
            if (!killedByCarFlag) {
                const eng::vec3 n = eng::safeNormal(node()->pos() - PlayerPos());
                // The height difference is replaced by a slight lift: straight along x, (1, 0.2,
                // 0) normalises to about (0.98, 0.20, 0), so the speed stays kRagdollPush.
                const eng::vec3 push = eng::safeNormal(eng::vec3(n.x, 0.2f, n.z)) * kRagdollPush;
                for (int i = 0; i < rag->childCount(); ++i)
                    if (eng::Body* b = rag->child(i)->find<eng::Body>()) {
                        // Only the first direct child with a body gets the velocity.
                        b->setVelocity(push);
                        break;
                    }
            }
        }
    }
    const GAMEMODE mode = CurMode();
    // Killing an attackFlag person brings no police report, and in the car mode it adds nothing to
    // the mode's kills.
    if (!attackFlag) {
        if (killedByCarFlag) {
            if (mode == GAMEMODE::CARKILLING)
                if (auto* m = ModeOf<CarKillingModeControllor>()) ShowKill(++m->killNum);
            if (policeFlag)
                PoliceLevelCtl::CrashPolice();
            else
                PoliceLevelCtl::CrashPerson();
        } else if (policeFlag) {
            PoliceLevelCtl::KillPolice();
        } else {
            PoliceLevelCtl::KillPerson();
        }
    }
    // Cleared after its last use, so a later death of this same object is not taken for a car
    // kill.
    killedByCarFlag = false;
    ReturnGuns();
    // These modes count a death from any cause, attackFlag or not.
    if (mode == GAMEMODE::SURVIVAL) {
        if (auto* m = ModeOf<SurvivalModeController>()) ShowKill(++m->killNum);
    } else if (mode == GAMEMODE::FIGHTING) {
        if (auto* m = ModeOf<FightingModeController>()) ShowKill(++m->killNum);
    } else if (mode == GAMEMODE::GUNKILLING) {
        if (auto* m = ModeOf<GunKillingModeControllor>()) ShowKill(++m->killNum);
    }
    if (!standFlag)
        if (FallingObjPool* drops = FallingObjPool::instance.get())
            drops->GetFallingObj(node()->pos(), fallingMoneyVal, fallingBulletRate);
    // Told last, when killNum already includes this death and the drop has been made.
    if (mode == GAMEMODE::FIGHTING) {
        if (auto* m = ModeOf<FightingModeController>()) m->AIDie(this);
    } else if (mode == GAMEMODE::SURVIVAL) {
        if (auto* m = ModeOf<SurvivalModeController>()) m->AIDie();
    }
}

}  // namespace city
