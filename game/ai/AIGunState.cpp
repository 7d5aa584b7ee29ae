/*
 * Carries an NPC's gun through one stay in a gun state. MyEnter gets the gun through Arm, sets up
 * the clips and takes over the gun's reload events; MyUpdate then waits, shoots at the player and
 * has the brain deliver the damage later. AIController::OnShotted raises damagedFlag and zeroes
 * countShotedInterval, and MyUpdate lowers the flag once the pause is over.
 */
#include "game/ai/AIGunState.h"

#include "engine/anim/ClipPlayer.h"
#include "engine/anim/ClipState.h"
#include "engine/math/Math.h"
#include "game/ai/AIController.h"
#include "game/player/GunCtl.h"
#include "game/player/PlayerController.h"

namespace city {

void AIGunState::Hold(GunCtl* gun, eng::Node* parent, eng::vec3 localPos, eng::vec3 localEuler) {
    if (!gun) return;
    eng::Node* g = gun->node();
    if (parent && g->parent() != parent) g->attach(parent);
    g->setLocalPos(localPos);
    g->setLocalEuler(localEuler);
}

void AIGunState::MyEnter() {
    STATEInstance::MyEnter();
    const Kind k = Describe();
    stateName = k.name;
    CrossFade(ReadyClip());
    Arm();
    // Read after Arm, which may only now have taken the gun.
    GunCtl* gun = Gun();
    if (gun) {
        gun->node()->setActiveTree(true);
        if (eng::Node* f = gun->muzzleFlash.get()) f->setActiveTree(false);
    }
    if (eng::ClipState* s = Clip(*k.shotClip)) {
        s->setLayer(4);
        s->setBlend(eng::ClipBlend::Add);
        if (ai) s->addMask(ai->waist.get());
        if (k.shotSpeed > 0.f) s->setSpeed(k.shotSpeed);
    }
    if (eng::ClipState* s = Clip(*k.reloadClip)) {
        s->setLayer(1);
        if (k.reloadSpeed > 0.f) s->setSpeed(k.reloadSpeed);
    }
    if (gun && ai) {
        // A pooled gun still carries the listeners of its earlier holders: only this one hears its reloads.
        AIController* owner = ai;
        AIGunState* self = this;
        // Clearing also covers entering again with the same gun, which would otherwise cross-fade
        // twice for each reload.
        gun->onReload.clear();
        gun->onReloadDone.clear();
        gun->onReload.add(owner, [self] { self->OnReload(); });
        gun->onReloadDone.add(owner, [self] { self->OnReloadDone(); });
    }
    beginWait_ = 0.f;
    if (gun) {
        gun->reloadFlag = false;
        gun->bulletCount = 0;
    }
    if (!k.keepRoad && ai) ai->curRoadPoint = nullptr;
}

void AIGunState::MyUpdate() {
    STATEInstance::MyUpdate();
    GunCtl* gun = Gun();
    if (!ai || !gun || gun->reloadFlag) return;
    const float dt = Dt();
    PlayerController* p = ai->Player();
    const bool dead = !p || p->curState == PLAYERSTATE::DIE;
    if (!ai->damagedFlag && !dead) {
        // With frames of 0.25 s, two frames only wait and the third shoots.
        if (beginWait_ < kBeginWait) {
            beginWait_ += dt;
            return;
        }
        eng::Node* aim = p->firedTarget.get();
        if (!aim) aim = p->node();
        gun->Shot(aim);
        if (!gun->shotFlag) return;
        const Kind k = Describe();
        if (k.playShot) {
            if (eng::ClipPlayer* a = anima.get(); a && !k.shotClip->empty()) {
                a->stop(*k.shotClip);
                a->play(*k.shotClip);
            }
        } else {
            CrossFade(*k.shotClip);
        }
        if (gun->hitTargetFlag) {
            // A distance of 20 at speed 40 lands after 0.5 s; a speed of zero or less counts as 1
            // to avoid dividing by it.
            const float speed = gun->gunInfo.bulletSpeed > 0.f ? gun->gunInfo.bulletSpeed : 1.f;
            const float t = eng::length(aim->pos() - ai->node()->pos()) / speed;
            hitTime_ = t;
            ai->InvokeBulletAttack(t);
        }
        return;
    }
    // Reached while hurt or when the player is dead or absent. Each new hit zeroes the timer, so
    // the pause runs from the latest one.
    countShotedInterval += dt;
    if (countShotedInterval > HitPause()) {
        countShotedInterval = 0.f;
        ai->damagedFlag = false;
    }
}

void AIGunState::MyExit() {
    if (GunCtl* g = Gun()) g->node()->setActiveTree(false);
}

void AIGunState::OnReload() {
    CrossFade(*Describe().reloadClip);
}

void AIGunState::OnReloadDone() {
    CrossFade(ReadyClip());
}

}  // namespace city
