/*
 * Runs one life of a pooled pick-up, from being enabled to going back to the pool. onEnabled
 * resets the state and looks, and onFrame adds up the time until the stay is over. A touch leads
 * to Eat instead, which pays out by type and asks for a recycle one second later. Both endings go
 * through RecycleSelf, which recycleFlag can block.
 */
#include "game/city/FallingObjCtl.h"

#include <algorithm>

#include "engine/anim/ClipPlayer.h"
#include "engine/core/Fields.h"
#include "engine/core/Layers.h"
#include "engine/core/Time.h"
#include "engine/physics/Contact.h"
#include "engine/render/MeshDraw.h"
#include "engine/render/View.h"
#include "engine/ui/TapListener.h"
#include "engine/ui/TextWidget.h"
#include "game/city/FallingObjPool.h"
#include "game/foundation/AudioController.h"
#include "game/foundation/GlobalDefine.h"
#include "game/foundation/GlobalInf.h"
#include "game/foundation/StoreDateController.h"
#include "game/gameui/GameUIController.h"
#include "game/gameui/PickLabelController.h"
#include "game/missions/GameSenceTutorialController.h"
#include "game/player/GunCtl.h"
#include "game/player/PlayerController.h"

namespace city {

ENG_REGISTER(FallingObjCtl)

namespace {

// Puts back full scale, colour and opacity, since a reused object still has what its last life
// left on it.
void tint(eng::Node* n, float alpha) {
    if (!n) return;
    n->setLocalScale(eng::vec3(1.f));
    if (auto* draw = n->find<eng::MeshDraw>())
        if (eng::Shading* s = draw->shared()) s->setColour(eng::Colour(0.3125f, 0.3125f, 0.3125f, alpha));
}

void playClip(eng::Node* n, const char* clip) {
    // Small phones skip the clips, so nothing else may wait for one to finish.
    if (!n || GlobalDefine::smallPhoneFlag) return;
    if (auto* p = n->find<eng::ClipPlayer>()) p->play(clip);
}

void sound(AudioType t) {
    if (AudioController* a = AudioController::instance.get()) a->play(t);
}

}  // namespace

void FallingObjCtl::reflect(eng::Reflect<FallingObjCtl>& r) {
    r.field("pic", &FallingObjCtl::pic)
        .field("label", &FallingObjCtl::label)
        .field("fallingType", &FallingObjCtl::fallingType)
        .field("num", &FallingObjCtl::num)
        .field("recycleFlag", &FallingObjCtl::recycleFlag)
        .field("stayTime", &FallingObjCtl::stayTime)
        .method("RecycleSelf", &FallingObjCtl::RecycleSelf);
}

void FallingObjCtl::onEnabled() {
    // Lets a reused object be taken again. num is not reset here, although AddBullets may have
    // lowered it in an earlier life.
    eattedFlag = false;
    tint(pic.get(), 1.f);
    tint(label.get(), 0.52f);
    countTime = 0.f;
    playClip(node(), "FallingObj");
}

void FallingObjCtl::onDisabled() {
    // A delayed recycle belongs to the life that asked for it.
    cancelAfter("RecycleSelf");
}

void FallingObjCtl::onFrame() {
    // Comes before the taken check, so the picture goes on facing the camera during the last
    // second.
    if (eng::View* cam = eng::View::primary(); cam && pic) pic->face(cam->node()->pos());
    if (eattedFlag) return;  // taken: the delayed recycle ends it, not the stay time
    countTime += time().dt();
    // While recycleFlag is set this call returns at once on every frame, so the object stays past
    // its stay time.
    if (stayTime <= countTime) RecycleSelf();
}

void FallingObjCtl::RecycleSelf() {
    if (recycleFlag) return;
    if (FallingObjPool* pool = FallingObjPool::instance.get()) pool->Recycle(this);
}

void FallingObjCtl::onTriggerBegin(const eng::TriggerHit& hit) {
    eng::Node* other = hit.otherNode.get();
    if (!other || eattedFlag || !isLive()) return;
    static const int player = eng::layerOf("Player");
    static const int playerCar = eng::layerOf("PlayerCar");
    if (other->layer() != player && other->layer() != playerCar) return;
    Eat();
}

void FallingObjCtl::Eat() {
    // Set before anything is paid, so a second contact during the one-second wait is ignored.
    eattedFlag = true;
    PlayerController* player = PlayerController::instance.get();
    switch (fallingType) {
        case FALLINGOBJTYPE::MONEY:
            GlobalInf::cash += num;
            GlobalInf::totalCashEarned += num;
            // SetCash takes no amount, so it is called after both totals have been raised.
            StoreDateController::SetCash();
            ShowLabel(ITEMTYPE::MONEY, num);
            sound(AudioType::PICK_CASH);
            break;
        case FALLINGOBJTYPE::HANDGUNBULLET:
            ShowLabel(ITEMTYPE::HANDGUNBULLET, num);
            AddBullets(player ? player->gun.get() : nullptr, GlobalInf::handgunIndex, true);
            sound(AudioType::PICK_ITEM);
            break;
        case FALLINGOBJTYPE::MACHINEGUNBULLET:
            ShowLabel(ITEMTYPE::MACHINEGUNBULLET, num);
            AddBullets(player ? player->machineGun.get() : nullptr, GlobalInf::machineGunIndex, false);
            sound(AudioType::PICK_ITEM);
            break;
        case FALLINGOBJTYPE::HANDGUN:
            // Only a player without a hand gun is given the tutorial's. recycleFlag is then
            // lowered, as otherwise the recycle requested below would do nothing.
            if (!player || !player->gun) {
                HandOverTutorialGun();
                recycleFlag = false;
            }
            sound(AudioType::PICK_ITEM);
            ShowLabel(ITEMTYPE::HANDGUN, num);
            break;
    }
    playClip(node(), "EatFallingObj");
    after("RecycleSelf", 1.f);
}

void FallingObjCtl::AddBullets(GunCtl* gun, int gunIndex, bool handGun) {
    if (!gun) return;  // no such gun held: the pick-up is still taken, nothing is added
    GunsInfo& s = gun->gunInfo;
    // Room left is the maximum less what the player holds, and bulletCount is taken off the
    // holding. With a maximum of 120, 30 current, 60 in reserve and a bulletCount of 10, the
    // holding is 80 and the room 40.
    tempBulletNum = gun->bulletCount + s.maxBulletNum - s.curBulletNum - s.restBulletNum;
    // A drop of 50 is cut to that 40. If the holding is already over the maximum the room is
    // negative, and num becomes 0 so that no bullets are taken away.
    if (num > tempBulletNum) num = std::max(tempBulletNum, 0);
    s.restBulletNum += num;
    // Continuing the example, the reserve is now 100 and the total 100 + 30 - 10 = 120, exactly
    // the maximum. This total is what gets saved.
    const int total = s.restBulletNum + s.curBulletNum - gun->bulletCount;
    if (handGun)
        StoreDateController::SetHandGunBulletNum(gunIndex, total);
    else
        StoreDateController::SetMachineGunBulletNum(gunIndex, total);
    // The ammunition text belongs to the gun in hand, so it changes only when that is the kind
    // just refilled. The example would show "20/120".
    PlayerController* player = PlayerController::instance.get();
    if (player && player->curState == (handGun ? PLAYERSTATE::HANDGUN : PLAYERSTATE::MACHINEGUN))
        RefreshAmmoText(s.curBulletNum - gun->bulletCount, total);
}

void FallingObjCtl::ShowLabel(ITEMTYPE type, int amount) {
    GameUIController* ui = GameUIController::instance.get();
    if (ui && ui->pickLabel) ui->pickLabel->Reset(type, amount, node()->pos());
}

void FallingObjCtl::RefreshAmmoText(int loaded, int total) {
    GameUIController* ui = GameUIController::instance.get();
    if (!ui) return;
    if (ui->bulletNumLabel) ui->bulletNumLabel->setText(std::to_string(loaded) + "/" + std::to_string(total));
    // Refilling the gun in hand also hides this button.
    if (ui->bulletVideoBtn) ui->bulletVideoBtn->node()->setOwnActive(false);
}

void FallingObjCtl::HandOverTutorialGun() {
    // Without a tutorial controller no gun is handed over, but the pick-up still counts as taken.
    if (GameSenceTutorialController* t = GameSenceTutorialController::instance.get()) t->CopyHandGunInfo();
}

}  // namespace city
