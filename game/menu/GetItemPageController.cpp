/*
 * Shows a reward and carries out what its claim means. Both Init methods set the collect flag,
 * call Open to replay the entrance and then fill in the picture; the claim closes the dialog
 * either way, but grants kits or moves on to a store tab only when the flag is set. Closing takes
 * time: the scale tween plays back while a delayed call waits to hide the node, and closing_
 * blocks further claims until Open clears it.
 */
#include "game/menu/GetItemPageController.h"

#include "engine/core/Node.h"
#include "engine/ui/ScreenAnchor.h"
#include "engine/ui/SpriteWidget.h"
#include "engine/ui/TapListener.h"
#include "engine/ui/TextWidget.h"
#include "engine/ui/TweenScale.h"
#include "game/foundation/GlobalDefine.h"
#include "game/foundation/GlobalInf.h"
#include "game/foundation/StoreDateController.h"
#include "game/menu/MenuSenceBackBtnCtl.h"
#include "game/menu/MenuSenceController.h"
#include "game/menu/StartMenuController.h"
#include "game/menu/StoreMenuController.h"
#include "game/menu/StoreWidgets.h"

namespace city {

namespace {
// Time given to the shrinking tween before DelayDisable hides the node; hidden at once, the dialog
// would vanish without it.
constexpr double kCloseTime = 0.6;
// Kits granted by one claim. The "X3" texts in InitPage state the same number and have to change
// with it.
constexpr int kKits = 3;

// Takes a fixed size and fits just the width: 413 at a fit of 0.9 gives 371.7, cut to 371, while
// the height stays 139.
void picture(eng::SpriteWidget* pic, const char* sprite, int w, int h) {
    if (!pic) return;
    pic->setSprite(sprite);
    pic->setSize(static_cast<int>(static_cast<float>(w) * GlobalDefine::screenWidthFit), h);
}

// The sprite has to be set before nativeSize is asked, because the answer belongs to the sprite
// the widget holds at that moment.
void nativePicture(eng::SpriteWidget* pic, const std::string& sprite) {
    if (!pic) return;
    pic->setSprite(sprite);
    const eng::ivec2 s = pic->nativeSize();
    pic->setSize(static_cast<int>(static_cast<float>(s.x) * GlobalDefine::screenWidthFit), s.y);
}
}  // namespace

// DelayDisable is registered as a method because after and cancelAfter reach it by name; the
// string must be the same in all these places.
void GetItemPageController::reflect(eng::Reflect<GetItemPageController>& r) {
    r.field("itemPic", &GetItemPageController::itemPic)
        .field("type", &GetItemPageController::type)
        .field("claimBtn", &GetItemPageController::claimBtn)
        .field("tweenScale", &GetItemPageController::tweenScale)
        .field("title", &GetItemPageController::title)
        .field("numLabel", &GetItemPageController::numLabel)
        .method("DelayDisable", &GetItemPageController::DelayDisable);
}

void GetItemPageController::onStart() {
    if (auto* b = claimBtn.get()) b->onClick.set(this, &GetItemPageController::OnClickClaimBtn);
}

void GetItemPageController::Open() {
    closing_ = false;
    // A dialog opened again within the closing time still has a hide pending, which would switch
    // off the new page.
    cancelAfter("DelayDisable");
    for (int i = 0; i < node()->childCount(); ++i)
        if (auto* a = node()->child(i)->find<eng::ScreenAnchor>()) a->run();
    if (auto* tw = tweenScale.get()) {
        // Starting from zero lets the dialog grow from nothing; the claim plays the same tween
        // back.
        tw->from = eng::vec3(0.f);
        tw->restart();
    }
    // InitPage shows the number again for kits, so Open has to run before the reward is laid out,
    // not after it.
    store::show(numLabel, false);
}

void GetItemPageController::InitPage(ITEMTYPE t) {
    collectPageFlag = true;
    Open();
    type = t;
    eng::SpriteWidget* pic = itemPic.get();
    switch (t) {
        case ITEMTYPE::HANDGUN:
            picture(pic, "pistol_boss", 167, 102);
            store::text(title, "HandGun");
            break;
        case ITEMTYPE::MACHINEGUN:
            picture(pic, "rifle-MR37", 413, 139);
            store::text(title, "MachineGun");
            break;
        case ITEMTYPE::CAR:
            picture(pic, "mashaladi", 234, 126);
            store::text(title, "Car");
            break;
        case ITEMTYPE::HEALTHKIT:
            nativePicture(pic, "doctor");
            store::text(title, "HealthKit");
            store::show(numLabel, true);
            store::text(numLabel, "X3");
            break;
        case ITEMTYPE::TOOLKIT:
            nativePicture(pic, "car-tool");
            store::text(title, "ToolKit");
            store::show(numLabel, true);
            store::text(numLabel, "X3");
            break;
        default:
            break;
    }
}

void GetItemPageController::InitBuyItemPage(const std::string& spriteName) {
    // The type and title of an earlier opening stay in place; the claim returns on this flag
    // before it looks at the type.
    collectPageFlag = false;
    Open();
    nativePicture(itemPic.get(), spriteName);
}

void GetItemPageController::OnClickClaimBtn(eng::Node*) {
    // Once closing, a second tap would grant and pop again.
    if (closing_) return;
    closing_ = true;
    if (auto* tw = tweenScale.get()) tw->playBack();
    after("DelayDisable", kCloseTime);
    // One state is popped in both modes, so whoever opens the dialog must have pushed one for it.
    if (auto* stack = MenuSenceBackBtnCtl::instance.get()) stack->PopMenuUIState();
    if (!collectPageFlag) return;
    switch (type) {
        case ITEMTYPE::HEALTHKIT:
            GlobalInf::healthKitNum = store::addCapped(GlobalInf::healthKitNum, kKits);
            StoreDateController::SetHealthKitNum(GlobalInf::healthKitNum);
            break;
        case ITEMTYPE::TOOLKIT:
            GlobalInf::toolKitNum = store::addCapped(GlobalInf::toolKitNum, kKits);
            StoreDateController::SetToolKitNum(GlobalInf::toolKitNum);
            break;
        // Guns and the car are not granted here; the claim just leads the player to their store
        // tab.
        case ITEMTYPE::HANDGUN:
        case ITEMTYPE::MACHINEGUN:
        case ITEMTYPE::CAR: {
            if (auto* stack = MenuSenceBackBtnCtl::instance.get()) stack->CollectingPageBack();
            auto* root = MenuSenceController::instance.get();
            // The tab is chosen before OnClickStoreBtn opens the store, so that it can open on the
            // new item's page.
            if (StoreMenuController* shop = root ? root->storeMenu.get() : nullptr)
                shop->prePage = type == ITEMTYPE::HANDGUN      ? MENUUISTATE::HANDGUNPAGE
                                : type == ITEMTYPE::MACHINEGUN ? MENUUISTATE::MACHINEGUNPAGE
                                                               : MENUUISTATE::VECHICLESPAGE;
            if (StartMenuController* start = root ? root->startMenu.get() : nullptr)
                start->OnClickStoreBtn(nullptr);
            break;
        }
        default:
            break;
    }
}

void GetItemPageController::DelayDisable() {
    menu::setActive(node(), false);
}

ENG_REGISTER(GetItemPageController)

}  // namespace city
