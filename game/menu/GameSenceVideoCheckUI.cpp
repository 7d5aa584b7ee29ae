/*
 * Hands out the reward for a watched video. Reset picks the picture and wording for one kind of
 * reward and stops the game clock for ammunition; the OK tap then goes by the stored kind, grants
 * and saves the reward, switches off the matching offer and destroys the dialog. Kits are counted
 * first and then pressed through the HUD's own button handlers, while ammunition is written
 * straight into the held gun's shared record. A global flag stays raised from the start of the
 * dialog until that tap.
 */
#include "game/menu/GameSenceVideoCheckUI.h"

#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/scene/Scenes.h"
#include "engine/ui/SpriteWidget.h"
#include "engine/ui/TapListener.h"
#include "engine/ui/TextWidget.h"
#include "game/foundation/GlobalDefine.h"
#include "game/foundation/GlobalInf.h"
#include "game/foundation/Platform.h"
#include "game/foundation/StoreDateController.h"
#include "game/gameui/BuyKitPageController.h"
#include "game/gameui/GameUIController.h"
#include "game/menu/MenuNodes.h"

namespace city {

void GameSenceVideoCheckUI::reflect(eng::Reflect<GameSenceVideoCheckUI>& r) {
    r.field("okBtn", &GameSenceVideoCheckUI::okBtn)
        .field("pic", &GameSenceVideoCheckUI::pic)
        .field("type", &GameSenceVideoCheckUI::type)
        .field("words", &GameSenceVideoCheckUI::words);
}

void GameSenceVideoCheckUI::onStart() {
    if (auto* b = okBtn.get()) b->onClick.add(this, &GameSenceVideoCheckUI::OnClickOKBtn);
    GlobalInf::videoAdsFlag = true;
}

void GameSenceVideoCheckUI::Reset(VIDEOTYPE t) {
    // Kept because OnClickOKBtn chooses the grant by it.
    type = t;
    const float fit = GlobalDefine::screenWidthFit;
    // Just the width follows the screen: 108 at a fit of 0.9 gives 97.2, cut to 97, while the
    // height stays 66.
    auto fitW = [fit](int w) { return static_cast<int>(static_cast<float>(w) * fit); };
    // The starting values are those of the health kit, so its case below has nothing to set.
    const char* sprite = "doctor";
    int w = 62, h = 62;
    const char* text = "Congratulations, you gain a\nfree health kit from video!";
    switch (t) {
        case VIDEOTYPE::HEALTHKIT:
            break;
        case VIDEOTYPE::TOOLKIT:
            sprite = "car-tool", w = fitW(108), h = 66;
            text = "Congratulations, you gain a\nfree tool kit from video!";
            break;
        case VIDEOTYPE::HANDGUNBULLET:
            sprite = "sq-zidan", w = fitW(80), h = 50;
            text = "Congratulations, you gain\nfree bullets from video!";
            // Scaled time stands still from here until the OK tap sets the scale back to 1.
            time().setScale(0.f);
            break;
        case VIDEOTYPE::MACHINEGUNBULLET:
            sprite = "jq-zidan", w = fitW(90), h = 50;
            text = "Congratulations, you gain\nfree bullets from video!";
            time().setScale(0.f);
            break;
    }
    if (auto* p = pic.get()) {
        p->setSprite(sprite);
        p->setSize(w, h);
    }
    if (auto* l = words.get()) l->setText(text);
}

// Expects the new kit to be in the global count already, so that the HUD handler finds it there.
void GameSenceVideoCheckUI::UseKitOnHud(bool health) {
    GameUIController* hud = GameUIController::instance.get();
    if (!hud) return;  // the menu's copy of the dialog: the kit is only counted
    // Only a kit page still showing is closed: closing pops the page state, which a page already gone
    // would take from whatever lies under it.
    if (BuyKitPageController* page = hud->buyKitPage.get(); page && page->node()->isActive())
        page->OnClickCloseBtn(nullptr);
    // The HUD's kit buttons keep their own rules: a health kit only at three quarters or below, a tool kit
    // only in a vehicle below three quarters; otherwise the kit is kept.
    if (health)
        hud->OnClickAddHealthBtn(nullptr);
    else
        hud->OnClickToolKitBtn(nullptr);
}

void GameSenceVideoCheckUI::RefillGun(bool machineGun) {
    const int index = machineGun ? GlobalInf::machineGunIndex : GlobalInf::handgunIndex;
    // Taken by reference: the record filled below is the very object the globals hold, so the HUD
    // reads the new numbers from it.
    const std::shared_ptr<GunsInfo>& gun = machineGun ? GlobalInf::machineGunInfo : GlobalInf::handGunInfo;
    // No gun of that kind held: nothing to fill, and the offer stays open.
    if (index < 0 || !gun) return;
    // With a bulletNum of 12 and a maximum of 60, the gun gets 12 loaded and 48 in reserve; the
    // number saved below is the whole 60.
    gun->curBulletNum = gun->bulletNum;
    gun->restBulletNum = gun->maxBulletNum - gun->bulletNum;
    if (machineGun)
        StoreDateController::SetMachineGunBulletNum(index, gun->maxBulletNum);
    else
        StoreDateController::SetHandGunBulletNum(index, gun->maxBulletNum);
    // Comes after the numbers are written, or the HUD would redraw the old ones.
    if (GameUIController* hud = GameUIController::instance.get())
        machineGun ? hud->ReflashMachineGunBulletNum() : hud->ReflashHandGunBulletNum();
    if (machineGun) {
        // The live flag and the saved one run opposite ways: false here and a stored 1 both stand
        // for a used offer.
        GlobalInf::adsMachineGunBulletFlag = false;
        StoreDateController::SetPrefInt("AdsMachineGunBullet", 1);
    } else {
        GlobalInf::adsHandGunBulletFlag = false;
        StoreDateController::SetPrefInt("AdsHandGunBullet", 1);
    }
}

void GameSenceVideoCheckUI::OnClickOKBtn(eng::Node*) {
    // destroyLater leaves the node in place for a while, so another tap can still arrive after the
    // first.
    if (node()->destroyPending()) return;  // one reward per dialog
    switch (type) {
        case VIDEOTYPE::HEALTHKIT:
            GlobalInf::healthKitNum += 1;
            StoreDateController::SetHealthKitNum(GlobalInf::healthKitNum);
            UseKitOnHud(true);
            GlobalInf::adsHealthKitFlag = false;
            StoreDateController::SetPrefInt("AdsHealthKit", 1);
            break;
        case VIDEOTYPE::TOOLKIT:
            GlobalInf::toolKitNum += 1;
            StoreDateController::SetToolKitNum(GlobalInf::toolKitNum);
            UseKitOnHud(false);
            GlobalInf::adsToolKitFlag = false;
            StoreDateController::SetPrefInt("AdsToolKit", 1);
            break;
        case VIDEOTYPE::HANDGUNBULLET:
            // Time runs again before the refill, and so also when RefillGun returns early because
            // no gun is held.
            time().setScale(1.f);
            RefillGun(false);
            break;
        case VIDEOTYPE::MACHINEGUNBULLET:
            time().setScale(1.f);
            RefillGun(true);
            break;
    }
    Platform::CheckAdsCanShow();
    GlobalInf::videoAdsFlag = false;
    // Hidden at once because the destruction is deferred; otherwise the dialog would stay on
    // screen until then.
    menu::setActive(node(), false);
    world().destroyLater(node());
    if (auto* scenes = engine().get<eng::Scenes>()) scenes->releaseUnused();
}

ENG_REGISTER(GameSenceVideoCheckUI)

}  // namespace city
