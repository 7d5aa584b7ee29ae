/*
 * Sells kits for gold, or offers a video for one, with healthKitFlag deciding which kind.
 * ResetPage sets that flag and arranges the pictures and the video offer for it, so it must run
 * before the page is used for the other kind. A purchase adds and stores the kits, closes the page
 * through OnClickCloseBtn, and then triggers the matching HUD button so that a kit is put to use
 * at once. Closing also sets the time scale back to 1.
 */
#include "game/gameui/BuyKitPageController.h"

#include "engine/core/Fields.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/ui/TapListener.h"
#include "game/foundation/GlobalDefine.h"
#include "game/foundation/GlobalInf.h"
#include "game/foundation/Platform.h"
#include "game/foundation/StoreDateController.h"
#include "game/gameui/GameSenceBackBtnCtl.h"
#include "game/gameui/GameUIController.h"
#include "game/menu/TopLineController.h"

namespace city {

ENG_REGISTER(BuyKitPageController)

namespace {
// Accepts a null node, and leaves one alone that is already in the wanted state.
void setOn(eng::Node* n, bool on) {
    if (n && n->ownActive() != on) n->setOwnActive(on);
}
}  // namespace

void BuyKitPageController::reflect(eng::Reflect<BuyKitPageController>& r) {
    r.field("healthKitFlag", &BuyKitPageController::healthKitFlag)
        .field("buyOneBtn", &BuyKitPageController::buyOneBtn)
        .field("buyThreeBtn", &BuyKitPageController::buyThreeBtn)
        .field("closeBtn", &BuyKitPageController::closeBtn)
        .field("healthKitPic1", &BuyKitPageController::healthKitPic1)
        .field("healthKitPic2", &BuyKitPageController::healthKitPic2)
        .field("toolKitPic1", &BuyKitPageController::toolKitPic1)
        .field("toolKitPic2", &BuyKitPageController::toolKitPic2)
        .field("lightRoot", &BuyKitPageController::lightRoot)
        .field("videoEnableBtn", &BuyKitPageController::videoEnableBtn)
        .field("videoRoot", &BuyKitPageController::videoRoot)
        .field("videoHealthKit", &BuyKitPageController::videoHealthKit)
        .field("videoToolKit", &BuyKitPageController::videoToolKit)
        .field("pageRoot", &BuyKitPageController::pageRoot)
        .field("speed", &BuyKitPageController::speed);
}

void BuyKitPageController::onStart() {
    if (auto* b = closeBtn.get()) b->onClick.add(this, &BuyKitPageController::OnClickCloseBtn);
    if (auto* b = buyOneBtn.get()) b->onClick.add(this, &BuyKitPageController::OnClickBuyOneBtn);
    if (auto* b = buyThreeBtn.get()) b->onClick.add(this, &BuyKitPageController::OnClickBuyThreeBtn);
    if (auto* b = videoEnableBtn.get()) b->onClick.add(this, &BuyKitPageController::OnClickVideoEnableBtn);
}

void BuyKitPageController::onFrame() {
    const float now = static_cast<float>(time().realNow());
    // Turns by real time passed, since the world is frozen: at speed 90, a frame of 0.02 s adds
    // 1.8 degrees.
    if (eng::Node* l = lightRoot.get()) l->rotateLocal(eng::vec3(0.f, 0.f, speed * (now - preTime)));
    preTime = now;
}

void BuyKitPageController::ResetPage(bool flag) {
    healthKitFlag = flag;
    // Without this the first frame after opening would turn the light by all the time the page was
    // off.
    preTime = static_cast<float>(time().realNow());
    const bool open = flag ? GlobalInf::adsHealthKitFlag : GlobalInf::adsToolKitFlag;
    // The video is offered when an ad can be shown, the flag for this kit kind is set and the API
    // level is not low; if one of these fails, the page is gold only.
    const bool offered = Platform::CheckAdsCanShow() && open && !Platform::isLowAPILevel;
    if (offered) {
        // The shift follows the screen's width fit: 80 at 800x480, about 85.3 at 1280x720. Both
        // roots take the same position.
        const eng::vec3 at(80.f * GlobalDefine::screenWidthFit, 0.f, 0.f);
        if (eng::Node* v = videoRoot.get()) {
            v->setLocalPos(at);
            v->setActiveTree(true);
        }
        if (eng::Node* p = pageRoot.get()) p->setLocalPos(at);
        // Must follow setActiveTree, which has just switched on the whole video tree with both kit
        // pictures; this hides the one of the other kind.
        setOn(flag ? videoToolKit.get() : videoHealthKit.get(), false);
    } else {
        setOn(videoRoot.get(), false);
        // With no video beside it the page goes back to the middle, undoing the shift of an
        // earlier opening.
        if (eng::Node* p = pageRoot.get()) p->setLocalPos(eng::vec3(0.f));
    }
    setOn(healthKitPic1.get(), flag);
    setOn(healthKitPic2.get(), flag);
    setOn(toolKitPic1.get(), !flag);
    setOn(toolKitPic2.get(), !flag);
}

// Gold equal to the price is enough: 5 gold buys one kit at 5. With less, the gold page opens,
// this page stays open and nothing is taken.
void BuyKitPageController::Buy(int price, int count) {
    if (GlobalInf::gold < price) {
        if (TopLineController* bar = TopLineController::instance.get()) bar->OnClickGoldBtn(nullptr);
        GlobalInf::chargeShowType = CHARGESHOWTYPE::GAMEKIT;
        Platform::OnChargeEvent(static_cast<int>(CHARGESHOWTYPE::GAMEKIT), 0);
        return;
    }
    // Copied first, so that nothing called below can change which kind this purchase is finished
    // for.
    const bool health = healthKitFlag;
    if (health) {
        // A negative count is taken as 0, so buying three leaves at least 3.
        GlobalInf::healthKitNum = std::max(0, GlobalInf::healthKitNum) + count;
        StoreDateController::SetHealthKitNum(GlobalInf::healthKitNum);
    } else {
        GlobalInf::toolKitNum = std::max(0, GlobalInf::toolKitNum) + count;
        StoreDateController::SetToolKitNum(GlobalInf::toolKitNum);
    }
    // Closing comes after the kits are added and before the HUD handler runs, so the handler finds
    // a kit in stock and a world that is moving again.
    OnClickCloseBtn(nullptr);
    if (GameUIController* hud = GameUIController::instance.get()) {
        if (health)
            hud->OnClickAddHealthBtn(nullptr);
        else
            hud->OnClickToolKitBtn(nullptr);
    }
    Platform::flurryEvent_onEquipmentKitPurchase(health ? 3 : 4);
    GlobalInf::gold -= price;
    StoreDateController::SetGold();
}

void BuyKitPageController::OnClickBuyOneBtn(eng::Node*) {
    Buy(kOnePrice, 1);
}

void BuyKitPageController::OnClickBuyThreeBtn(eng::Node*) {
    Buy(kThreePrice, 3);
}

void BuyKitPageController::OnClickVideoEnableBtn(eng::Node*) {
    // Set before the ad is requested, so that code reacting to the video can tell which kit it was
    // for.
    GlobalInf::videoType = healthKitFlag ? VIDEOTYPE::HEALTHKIT : VIDEOTYPE::TOOLKIT;
    Platform::internalShowKestuAds();
    Platform::flurryEvent_onClickKestuAddHealthKitAds();
}

void BuyKitPageController::OnClickCloseBtn(eng::Node*) {
    // Undoes the state the page was shown in: the world runs, the page and top bar are hidden, the
    // page stack is popped and the pause button returns.
    time().setScale(1.f);
    node()->setOwnActive(false);
    GameUIController* hud = GameUIController::instance.get();
    if (TopLineController* bar = hud ? hud->topLine.get() : nullptr) bar->node()->setOwnActive(false);
    if (GameSenceBackBtnCtl* s = GameSenceBackBtnCtl::instance.get()) s->PopGameUIState();
    if (hud)
        if (eng::TapListener* p = hud->pauseBtn.get()) p->node()->setOwnActive(true);
}

}  // namespace city
