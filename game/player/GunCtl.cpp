/*
 * Fires a gun for the player or an NPC and runs its timing. A shot is decided at once: ShotAt
 * settles hit or miss, sends a pooled bullet carrying that result, and sets shotFlag. The next
 * frame step counts the shot, then runs the reload, the interval between shots and the muzzle
 * flash. readyToShotFlag links the two halves: a shot clears it and the frame step sets it again.
 * The player's gun draws on a reserve, an NPC's does not.
 */
#include "game/player/GunCtl.h"

#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/Node.h"
#include "engine/core/Rnd.h"
#include "engine/math/Math.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Emitter.h"
#include "engine/ui/TextWidget.h"
#include "game/ai/AIController.h"
#include "game/foundation/AudioController.h"
#include "game/foundation/GlobalDefine.h"
#include "game/foundation/GlobalInf.h"
#include "game/foundation/StoreDateController.h"
#include "game/gameui/GameUIController.h"
#include "game/player/BulletPool.h"
#include "game/player/MyBullet.h"
#include "game/player/PlayerAnimationCtl.h"
#include "game/player/PlayerController.h"
#include "game/player/VechicleController.h"

namespace city {

ENG_REGISTER(GunCtl)

void GunCtl::reflect(eng::Reflect<GunCtl>& r) {
    r.field("playerGunFlag", &GunCtl::playerGunFlag)
        .field("muzzlePos", &GunCtl::muzzlePos)
        .field("muzzleFlash", &GunCtl::muzzleFlash)
        .field("gunInfo", &GunCtl::gunInfo)
        .field("readyToShotFlag", &GunCtl::readyToShotFlag)
        .field("flashTime", &GunCtl::flashTime)
        .field("hitRate", &GunCtl::hitRate)
        .field("bulletShells", &GunCtl::bulletShells)
        .field("gunShotLayer", &GunCtl::gunShotLayer)
        .method("DelayReloadAudio", &GunCtl::DelayReloadAudio);
}

static AudioController* audio() {
    return AudioController::instance.get();
}

// The pool test also protects the callers, which use BulletPool::instance without a null check
// after this passes.
bool GunCtl::CanShoot() const {
    BulletPool* pool = BulletPool::instance.get();
    return readyToShotFlag && pool && pool->HasFreeBullet();
}

void GunCtl::PlayerShot(eng::Node* pos, eng::Node* aiTarget) {
    ShotAt(pos, aiTarget, Shooter::Player);
}

void GunCtl::Shot(eng::Node* pos) {
    ShotAt(pos, nullptr, Shooter::Npc);
}

void GunCtl::ShotAt(eng::Node* pos, eng::Node* aiTarget, Shooter who) {
    if (!pos || !muzzlePos || !CanShoot()) return;
    // With nothing loaded no bullet leaves, but shotFlag still makes PlayerFrame take its reload
    // path.
    if (who == Shooter::Player && playerGunFlag && gunInfo.curBulletNum == 0) {
        shotFlag = true;  // the frame step starts the reload
        return;
    }
    if (AudioController* a = audio()) {
        if (gunInfo.gunName == GUNNAME::HANDGUN)
            a->play(AudioType::HANDGUN);
        else if (playerGunFlag && !GlobalDefine::smallPhoneFlag)
            a->play(AudioType::MACHINE_GUN);
        else
            a->play(AudioType::AIMACHINEGUN);
    }
    const eng::vec3 muzzle = muzzlePos->pos();
    const eng::vec3 target = pos->pos();
    const float dx = target.x - muzzle.x;
    const float dz = target.z - muzzle.z;
    // Only the horizontal distance counts, so a target straight above or below is also point
    // blank.
    if (who == Shooter::Player && dx * dx + dz * dz < kNearShotSqr) {
        // Point blank: the target is reached whatever stands between; the last impact kind stays.
        hitFlag = true;
        hitTargetFlag = true;
    } else {
        CastShot(target, aiTarget, who);
    }
    // The bullet copies the hit flags into its Init call, so this must follow the decision above.
    LaunchTracer(pos);
    readyToShotFlag = false;
    ShowFlash();
    flashTimeCount = flashTime;
    shotFlag = true;
}

void GunCtl::CastShot(eng::vec3 target, eng::Node* aiTarget, Shooter who) {
    const eng::vec3 muzzle = muzzlePos->pos();
    gunTempRay.origin = muzzle;
    gunTempRay.direction = eng::safeNormal(target - muzzle);
    rayHit = eng::RayHit{};
    eng::PhysicsWorld* world = eng::physics(engine());
    if (!world || !world->castRay(muzzle, gunTempRay.direction, kShotRange, gunShotLayer, false, &rayHit)) {
        hitFlag = false;
        hitTargetFlag = false;
        return;
    }
    hitFlag = true;
    // The layer numbers are looked up once, at the first hit, and then reused.
    static const int aiLayer = eng::layerOf("AI");
    static const int playerLayer = eng::layerOf("Player");
    static const int playerCarLayer = eng::layerOf("PlayerCar");
    const int layer = rayHit.layer;
    bool person = false;
    if (who == Shooter::Player) {
        person = layer == aiLayer;
        if (person) {
            eng::Node* hitNode = rayHit.node.get();
            // This happens before the accuracy roll, so even a shot that misses changes
            // fireTarget. The current bullet still flies towards the pos given to ShotAt.
            AIController* ai = hitNode ? hitNode->findAbove<AIController>() : nullptr;
            // A live bystander in the line of fire becomes the target.
            if (ai && ai->node() != aiTarget && !ai->dieFlag) {
                if (PlayerController* p = PlayerController::instance.get()) {
                    if (p->fireTarget.get() != ai) p->fireTarget = ai;
                    if (PlayerAnimationCtl* anim = p->animaCtl.get(); anim && !anim->needToAimFlag)
                        anim->OnChangeAimState(true);
                }
            }
        }
        hitMetalFlag = layer == playerCarLayer;
    } else {
        // An NPC's shot counts the player's vehicle as a person, so hitting it can hit the target.
        // For the player's own shots that layer is only metal.
        person = layer == playerLayer || layer == aiLayer || layer == playerCarLayer;
        PlayerController* p = PlayerController::instance.get();
        VechicleController* car = p ? p->car.get() : nullptr;
        // A motorbike does not count as metal here.
        hitMetalFlag = layer == playerCarLayer && car && car->carType != CARTYPE::MOTOR;
    }
    // Scenery or another obstacle stopped the ray: hitFlag stays true for the impact, but the
    // target is not hit.
    if (!person) {
        hitTargetFlag = false;
        return;
    }
    // Accuracy is a chance compared with a random draw: on a draw of 0.6, 0.7 hits and 0.5 misses.
    if (gunInfo.accuracy > eng::rnd().value()) {
        hitTargetFlag = true;
    } else {
        hitFlag = false;  // a miss shows no impact
        hitTargetFlag = false;
    }
}

void GunCtl::LaunchTracer(eng::Node* pos) {
    MyBullet* b = BulletPool::instance->GetBullet();
    tempBullet = b;
    if (!b) return;
    b->node()->setActiveTree(true);
    const eng::vec3 muzzle = muzzlePos->pos();
    // The bullet gets a target node only on a hit; otherwise it has just the direction, which is
    // not normalised here.
    b->Init(muzzle, pos->pos() - muzzle, gunInfo.bulletSpeed, hitTargetFlag ? pos : nullptr, rayHit, hitFlag,
            hitTargetFlag, hitMetalFlag);
}

void GunCtl::Shot(const eng::RayHit&) {
    Shot(eng::vec3(0.f));
}

void GunCtl::Shot(eng::vec3) {
    if (!CanShoot()) return;
    hitTargetFlag = hitRate > static_cast<float>(eng::rnd().rangeInt(0, 10));
    tempBullet = BulletPool::instance->GetBullet();
    if (tempBullet) tempBullet->node()->setActiveTree(true);
    readyToShotFlag = false;
    ShowFlash();
    shotFlag = true;
    flashTimeCount = flashTime;
}

void GunCtl::ShowFlash() {
    if (GlobalDefine::smallPhoneFlag) return;
    if (muzzleFlash) muzzleFlash->setOwnActive(true);
    if (bulletShells) bulletShells->play();
}

void GunCtl::StopShells() {
    if (bulletShells) bulletShells->stop();
}

void GunCtl::StopMachineGunSound() {
    if (AudioController* a = audio()) a->stop(AudioType::MACHINE_GUN);
}

void GunCtl::HideFlash(bool stopSound) {
    // Stops here when the flash is already hidden, so shells and sound are stopped once per
    // showing. On small phones ShowFlash never shows it.
    if (GlobalDefine::smallPhoneFlag || !muzzleFlash || !muzzleFlash->ownActive()) return;
    muzzleFlash->setOwnActive(false);
    StopShells();
    if (stopSound && gunInfo.gunName == GUNNAME::MACHINEGUN) StopMachineGunSound();
}

void GunCtl::onEnabled() {
    StopShells();
}

void GunCtl::onDisabled() {
    StopShells();
    // A gun switched off in mid-burst gets no more frame steps to hide its flash, so the machine
    // gun's sound is stopped here.
    if (playerGunFlag && gunInfo.gunName == GUNNAME::MACHINEGUN) StopMachineGunSound();
}

void GunCtl::onFrame() {
    if (ttt) {
        ttt = false;
        gunInfo.restBulletNum = kTestReserve;
    }
    const float dt = time().dt();
    if (playerGunFlag)
        PlayerFrame(dt);
    else
        NpcFrame(dt);
}

void GunCtl::SetBulletLabel(int loaded) {
    bulletLabel_ = std::to_string(loaded) + "/" + std::to_string(totalLeft());
    if (const GameUIController* ui = GameUIController::instance.get())
        if (eng::TextWidget* label = ui->bulletNumLabel.get()) label->setText(bulletLabel_);
}

void GunCtl::PlayerFrame(float dt) {
    // Firing raises bulletCount and leaves curBulletNum alone, so the last magazine reaches this
    // state through a reload that finds no reserve.
    if (gunInfo.curBulletNum <= 0 && gunInfo.restBulletNum <= 0) {
        HideFlash(true);
        readyToShotFlag = false;
        return;
    }
    if (shotFlag) {
        shotFlag = false;
        ++bulletCount;
        if (gunInfo.curBulletNum > 0) SetBulletLabel(loadedLeft());
        if (bulletCount >= gunInfo.curBulletNum) {
            // Takes back the count of a trigger pull on an empty gun: with curBulletNum 0,
            // bulletCount goes to 1 and returns to 0.
            if (bulletCount > gunInfo.curBulletNum) --bulletCount;
            ReloadPlayerGun();
        }
    }
    if (reloadFlag) {
        if (countReloadTime <= gunInfo.reloadTime) countReloadTime += dt;
        // While reloading, the shot interval below stands still, so the gun cannot become ready
        // before the reload ends.
        if (countReloadTime > gunInfo.reloadTime) FinishPlayerReload();
    } else if (!readyToShotFlag) {
        timeCount += dt;
        if (timeCount > gunInfo.shotInterval) {
            timeCount = 0.f;
            readyToShotFlag = true;
        }
    }
    if (flashTimeCount > 0.f) {
        flashTimeCount -= dt;
        if (flashTimeCount <= 0.f) HideFlash(true);
    }
}

void GunCtl::FinishPlayerReload() {
    countReloadTime = 0.f;
    reloadFlag = false;
    const int left = loadedLeft();
    // Rounds still loaded are kept. With bulletNum 30 and 5 left, need is 25: a reserve of 40
    // gives 30 loaded and 15 in reserve, a reserve of 10 gives 15 and 0.
    const int need = gunInfo.bulletNum - left;
    if (gunInfo.restBulletNum < need) {
        gunInfo.curBulletNum = left + gunInfo.restBulletNum;
        gunInfo.restBulletNum = 0;
    } else {
        gunInfo.restBulletNum -= need;
        gunInfo.curBulletNum = gunInfo.bulletNum;
    }
    onReloadDone.raise();
    // Must follow the loadedLeft call above and precede the totals below, since shots are counted
    // from the last reload.
    bulletCount = 0;
    SetBulletLabel(gunInfo.curBulletNum);
    // Starts the interval nearly run out, so the gun is ready about kAfterReloadDelay after the
    // reload instead of a full shotInterval.
    timeCount = gunInfo.shotInterval - kAfterReloadDelay;
    if (gunInfo.gunName == GUNNAME::MACHINEGUN)
        StoreDateController::SetMachineGunBulletNum(GlobalInf::machineGunIndex, totalLeft());
    else if (gunInfo.gunName == GUNNAME::HANDGUN)
        StoreDateController::SetHandGunBulletNum(GlobalInf::handgunIndex, totalLeft());
}

void GunCtl::NpcFrame(float dt) {
    if (shotFlag) {
        shotFlag = false;
        ++bulletCount;
        // An NPC reloads after bulletNum shots and uses up no reserve, so it never runs dry.
        if (bulletCount >= gunInfo.bulletNum) {
            reloadFlag = true;
            onReload.raise();
        }
    }
    if (reloadFlag) {
        countReloadTime += dt;
        if (countReloadTime > gunInfo.reloadTime) {
            countReloadTime = 0.f;
            reloadFlag = false;
            bulletCount = 0;
            onReloadDone.raise();
        }
    } else if (!readyToShotFlag) {
        timeCount += dt;
        if (timeCount > gunInfo.shotInterval) {
            timeCount = 0.f;
            readyToShotFlag = true;
        }
    }
    if (flashTimeCount > 0.f) {
        flashTimeCount -= dt;
        if (flashTimeCount <= 0.f) HideFlash(false);
    }
}

void GunCtl::ReloadPlayerGun() {
    // The sum is the number of rounds missing. With 30 of 30 loaded and none fired it is 0 and the
    // reload is refused; after 12 shots it is 12.
    if (gunInfo.bulletNum + bulletCount - gunInfo.curBulletNum <= 0) return;
    reloadFlag = true;
    onReload.raise();
    // Calls the method by name, so DelayReloadAudio must stay registered in reflect under the same
    // name.
    after("DelayReloadAudio", kReloadAudioDelay);
    timeCount = 0.f;
    readyToShotFlag = false;
}

void GunCtl::DelayReloadAudio() {
    if (AudioController* a = audio()) a->play(AudioType::RELOAD);
}

}  // namespace city
