/*
 * Drives a store tab of guns for both hand guns and machine guns; Kind() supplies what differs,
 * such as the loader, the save calls, the equipped index and the event reports. Init loads the
 * list and gives the scroll view two callbacks, one to fill a page and one to refresh the buttons,
 * texts and bars of the shown gun, so it has to come first. Purchase, upgrade, refill and equip
 * change the list entry, save what changed and refresh through OnResetBtn. That refresh sets
 * targets for the bars, and onFrame eases the bars towards them.
 */
#include "game/menu/GunPageController.h"

#include <algorithm>
#include <climits>

#include "engine/anim/ClipPlayer.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/render/Emitter.h"
#include "engine/ui/PushButton.h"
#include "engine/ui/SpriteWidget.h"
#include "engine/ui/TapListener.h"
#include "engine/ui/TextWidget.h"
#include "engine/ui/TweenColour.h"
#include "game/foundation/AudioController.h"
#include "game/foundation/GlobalDefine.h"
#include "game/foundation/GlobalInf.h"
#include "game/foundation/Platform.h"
#include "game/foundation/StoreDateController.h"
#include "game/menu/ItemPageController.h"
#include "game/menu/MenuNodes.h"
#include "game/menu/MenuSenceController.h"
#include "game/menu/MyUIScrollView.h"
#include "game/menu/StoreItemModel.h"
#include "game/menu/StoreMenuController.h"
#include "game/menu/StoreWidgets.h"
#include "game/menu/TopLineController.h"
#include "game/menu/VexuAnimaTool.h"

namespace city {

namespace {
// Levels count from 0, so 2 is the third and last one, shown as "Lv3".
constexpr int kTopLevel = 2;
// Shares of the screen ratio width for the gold button's x: 0.37 when the cash button is offered
// too, 0.27 when gold is the one way to buy.
constexpr float kGoldBtnUnlocked = 0.37f;
constexpr float kGoldBtnLocked = 0.27f;
constexpr float kGoldBtnY = -110.f;
// An unlockByLevel of 99 marks a gun that comes from collecting, not from reaching an area.
constexpr int kCollectionLock = 99;
}  // namespace

void GunPageController::reflect(eng::Reflect<GunPageController>& r) {
    r.field("itemPicName", &GunPageController::itemPicName)
        .field("bulletLinePos", &GunPageController::bulletLinePos)
        .field("cashBuyBtn", &GunPageController::cashBuyBtn)
        .field("goldBuyBtn", &GunPageController::goldBuyBtn)
        .field("equipBtn", &GunPageController::equipBtn)
        .field("ammoBtn", &GunPageController::ammoBtn)
        .field("upgradeBtn", &GunPageController::upgradeBtn)
        .field("cashBuyUIBtn", &GunPageController::cashBuyUIBtn)
        .field("goldBuyUIBtn", &GunPageController::goldBuyUIBtn)
        .field("equipUIBtn", &GunPageController::equipUIBtn)
        .field("equipLabel", &GunPageController::equipLabel)
        .field("ammoUIBtn", &GunPageController::ammoUIBtn)
        .field("buyBtnSprite", &GunPageController::buyBtnSprite)
        .field("gunCashPrise", &GunPageController::gunCashPrise)
        .field("gunGoldPrise", &GunPageController::gunGoldPrise)
        .field("bulletPrise", &GunPageController::bulletPrise)
        .field("attributeLine", &GunPageController::attributeLine)
        .field("attributeRedLine", &GunPageController::attributeRedLine)
        .field("attributeLabel", &GunPageController::attributeLabel)
        .field("attributeMaxVal", &GunPageController::attributeMaxVal)
        .field("bulletMaxNum", &GunPageController::bulletMaxNum)
        .field("bulletLine", &GunPageController::bulletLine)
        .field("bulletRedLine", &GunPageController::bulletRedLine)
        .field("bulletLabel", &GunPageController::bulletLabel)
        .field("gunName", &GunPageController::gunName)
        .field("gunLevel", &GunPageController::gunLevel)
        .field("ownedNum", &GunPageController::ownedNum)
        .field("buyBulletNum", &GunPageController::buyBulletNum)
        .field("buyBtnSignal", &GunPageController::buyBtnSignal)
        .field("upGradeBtnSignal", &GunPageController::upGradeBtnSignal)
        .field("gunBackParticle", &GunPageController::gunBackParticle)
        .field("gunBackLight", &GunPageController::gunBackLight)
        .field("upgradeLineRoot", &GunPageController::upgradeLineRoot)
        .field("upgradePic", &GunPageController::upgradePic)
        .field("maxGunIndex", &GunPageController::maxGunIndex);
}

// Without a scroll view the first gun counts as the shown one.
int GunPageController::Shown() const {
    auto* v = myUIScrollView.get();
    return v ? v->curIndex : 0;
}

// Gives null for an empty list or an index outside it, which callers must test. The pointer leads
// into the list itself, so changes made through it are what gets saved and drawn; do not keep it
// across a reload of the list.
ItemGunInfo* GunPageController::Current() {
    auto& list = Guns();
    const int c = Shown();
    if (c < 0 || static_cast<size_t>(c) >= list.size()) return nullptr;
    return &list[static_cast<size_t>(c)];
}

void GunPageController::Init() {
    WeaponPageController::Init();
    auto& list = Guns();
    MyUIScrollView* view = myUIScrollView.get();
    if (view) {
        view->onInitPage = [this](ItemPageController* p, int i) { OnInitPage(p, i); };
        view->onResetBtn = [this] { OnResetBtn(); };
        // Taken before the load, which therefore must not change the number of guns. An empty list
        // gives -1, which onEnabled raises to 0.
        view->maxIndex = static_cast<int>(list.size()) - 1;
    }
    Kind().load(list);
    // A saved index the list does not hold (a damaged save) means nothing is equipped.
    int& equipped = *Kind().equipped;
    // With 5 guns, -1 to 4 pass and 5 becomes -1. The name is a reference, so the correction
    // reaches the value that Kind() points at.
    if (equipped < -1 || equipped >= static_cast<int>(list.size())) equipped = -1;
    // The flags are derived from the index: clearing them all first leaves at most one gun marked.
    ResetEquip();
    if (equipped >= 0) list[static_cast<size_t>(equipped)].equipedFlag = true;
    // Init may run again to reload the guns; the wiring and the view's own Init are kept to the
    // first run.
    if (!bound_) {
        bound_ = true;
        if (auto* b = cashBuyBtn.get()) b->onClick.set(this, &GunPageController::OnClickCashPurchaseBtn);
        if (auto* b = goldBuyBtn.get()) b->onClick.set(this, &GunPageController::OnClickGoldBuyBtn);
        if (auto* b = equipBtn.get()) b->onClick.set(this, &GunPageController::OnClickEquipBtn);
        if (auto* b = ammoBtn.get()) b->onClick.set(this, &GunPageController::OnClickAmmoBtn);
        if (auto* b = upgradeBtn.get()) b->onClick.set(this, &GunPageController::OnClickUpgradeBtn);
        // Comes after the load and the callbacks, so a page filled from here on finds both ready.
        if (view) view->Init();
    }
    CheckGunSignal();
}

void GunPageController::ResetEquip() {
    for (auto& g : Guns()) g.equipedFlag = false;
}

void GunPageController::OnInitPage(ItemPageController* page, int index) {
    if (!page) return;
    page->index = index;
    page->myUIScrollView = myUIScrollView;
    SetPage(page, index);
}

// Draws one page from the list: a locked gun gets the lock, the equipped gun the stamp and an
// unlocked gun that is not equipped neither. An index outside the list leaves the page as it is.
void GunPageController::SetPage(ItemPageController* page, int i) {
    auto& list = Guns();
    if (!page || i < 0 || static_cast<size_t>(i) >= list.size()) return;
    ItemGunInfo& g = list[static_cast<size_t>(i)];
    eng::Node* stamp = page->animaObj ? page->animaObj->node() : nullptr;
    eng::Node* lock = page->lockPic ? page->lockPic->node() : nullptr;
    if (g.unlockFlag) {
        menu::setActive(lock, false);
        if (g.buyFlag && g.equipedFlag) {
            // Raised by a first purchase or an equip and used up by the first equipped page drawn,
            // so the stamp plays once; later redraws go straight to its final state.
            if (playAnimaFlag) {
                playAnimaFlag = false;
                // The hand-gun stamp restarts from hidden; the machine-gun stamp plays where it is.
                if (Kind().hand) menu::setActive(stamp, false);
                menu::setActive(stamp, true);
                store::playDefaultClip(stamp);
            } else {
                menu::setActive(stamp, true);
                page->animaObj->SetFinalState();
            }
        } else {
            menu::setActive(stamp, false);
        }
    } else {
        menu::setActive(lock, true);
        menu::setActive(stamp, false);
    }
    if (auto* pic = page->itemPic.get()) {
        if (static_cast<size_t>(i) < itemPicName.size()) pic->setSprite(itemPicName[static_cast<size_t>(i)]);
        // PicSize is given the widget as well as the index, so the sprite is set before the size
        // is asked for.
        const eng::vec2 size = PicSize(i, pic);
        pic->setSize(static_cast<int>(size.x * GlobalDefine::screenWidthFit), static_cast<int>(size.y));
    }
}

// Repaints all that belongs to the shown gun: model, buttons, level, copies, bar targets, prices
// and marks. It changes no list entry, so it can follow any change to the list.
void GunPageController::OnResetBtn() {
    ItemGunInfo* cur = Current();
    if (!cur) return;
    ItemGunInfo& g = *cur;
    auto& list = Guns();
    const int c = Shown();
    if (StoreItemModel* model = StoreItemModel::instance.get()) {
        // Unwired, the page bursts the sparks around the store turntable's item.
        if (!gunBackParticle) gunBackParticle = model->burst;
        // The model is named by kind and index: the hand gun at index 3 is "HandGun/HandGun3".
        model->Show((Kind().hand ? "HandGun/HandGun" : "MachineGun/MachineGun") + std::to_string(c),
                    model->gunScale);
    }
    // The level is used as an index into the per-level lists below, so a stored 5 is read as 2 and
    // a negative one as 0.
    const int level = std::clamp(g.gunInfo.level, 0, kTopLevel);

    // A gun counts as owned from one copy on, and the last such index wins: owning guns 0 and 3
    // gives 3. With none owned, maxGunIndex keeps its former value.
    int highest = -1;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].gunNum >= 1) highest = static_cast<int>(i);
    if (highest >= 0) maxGunIndex = highest;
    // The hand guns always offer the first locked guns for gold; the machine guns only beyond one owned.
    if (Kind().hand && maxGunIndex == 0) maxGunIndex = 1;

    // A first need of 0 marks a gun without upgrades; need is the number of copies asked for at
    // the present level.
    const int need0 = store::at(g.upgradeGunNum, 0);
    const int need = store::at(g.upgradeGunNum, level);
    bool upgradeShown = false;
    if (g.unlockFlag) {
        store::show(unlockTip_, false);
        if (g.buyFlag) {
            // An owned gun keeps both buttons in view; the last argument turns the refill off at a
            // full reserve and the equip off for the gun already equipped.
            store::button(ammoUIBtn, true, g.gunInfo.restBulletNum < g.gunInfo.maxBulletNum);
            store::button(equipUIBtn, true, !g.equipedFlag);
            store::text(equipLabel, g.equipedFlag ? "EQUIPPED" : "EQUIP");
            // At level 0 with a need of 5, the upgrade appears from the fifth copy on.
            upgradeShown = need0 != 0 && level < kTopLevel && g.gunNum >= need;
        } else {
            store::button(ammoUIBtn, false, false);
            store::button(equipUIBtn, false, false);
            store::text(equipLabel, "EQUIP");
        }
        store::show(upgradeBtn, upgradeShown);
        // The order decides: a gun at the top level sells no more copies, a ready upgrade takes
        // the place of both buy buttons, and only then does a price put them on show. A price of 0
        // means the gun is not for sale.
        if (level >= kTopLevel) {
            store::button(cashBuyUIBtn, false, false);
            store::button(goldBuyUIBtn, false, false);
        } else if (upgradeShown) {
            store::show(cashBuyUIBtn, false);
            store::show(goldBuyUIBtn, false);
        } else if (g.gunPrise != 0) {
            store::button(cashBuyUIBtn, true, true);
            store::button(goldBuyUIBtn, true, true);
            store::place(goldBuyUIBtn, {kGoldBtnUnlocked * GlobalDefine::screenRatioWidth, kGoldBtnY, 0.f});
        } else {
            store::button(cashBuyUIBtn, false, false);
            store::button(goldBuyUIBtn, false, false);
        }
    } else {
        // A locked gun is not offered for cash; gold may buy it, and Purchase then unlocks it.
        store::button(cashBuyUIBtn, false, false);
        // A collection gun is never sold for gold: paid copies would stay locked at the next load.
        const bool offer = g.gunPrise != 0 && c <= maxGunIndex + 1 && g.unlockByLevel != kCollectionLock;
        // With gun 2 as the highest owned, gun 3 can be offered and gun 4 cannot.
        store::button(goldBuyUIBtn, offer, offer);
        if (offer)
            store::place(goldBuyUIBtn, {kGoldBtnLocked * GlobalDefine::screenRatioWidth, kGoldBtnY, 0.f});
        store::button(ammoUIBtn, false, false);
        store::button(equipUIBtn, false, false);
        store::text(equipLabel, "EQUIP");
        store::show(upgradeBtn, false);
        store::show(unlockTip_, true);
        // Areas count from 0 in the data, so a stored 2 reads "Unlock at area 3".
        store::text(unlockTip_, g.unlockByLevel == kCollectionLock
                                    ? std::string("Collecting Box to Unlock")
                                    : "Unlock at area " + std::to_string(g.unlockByLevel + 1));
    }
    // Kept for CheckSignal at the end of this method, whose upgrade mark must agree with the
    // button just set.
    upgradeShown_ = upgradeShown;

    store::text(gunName, g.gunName);
    store::show(gunLevel, true);
    store::text(gunLevel, "Lv" + std::to_string(level + 1));
    // Three copies with a need of 5 read "3/5", and the top level reads "MAX". A gun without
    // upgrades loses this line, and a hand gun its level text too.
    if (need0 != 0) {
        store::show(upgradeLineRoot, true);
        store::text(ownedNum,
                    level < kTopLevel ? std::to_string(g.gunNum) + "/" + std::to_string(need) : "MAX");
        store::show(upgradePic, level < kTopLevel);
    } else {
        if (Kind().hand) store::show(gunLevel, false);
        store::show(upgradeLineRoot, false);
    }

    // The bars start again just for another gun or after an upgrade. Without this test each
    // refresh, such as the one after an equip, would restart them.
    if (c != preIndex || upgradeFlag) {
        preIndex = c;
        // The old targets become the starting points, so they are saved before the new ones
        // overwrite them.
        preAttributeVal = attributeVal;
        preAttributePercent = attributePercent;
        const float interval = store::at(g.shotIntervalLevelList, level);
        attributeVal[0] = static_cast<int>(store::at(g.damageLevelList, level));
        attributeVal[1] = store::at(g.bulletNumLevelList, level);
        // A rate of 3.5 shots stands for 100: an interval of 0.5 is a rate of 2, which gives 57.1,
        // cut to 57. An interval of 0 gives 0 instead of a division by zero.
        attributeVal[2] = interval > 0.f ? static_cast<int>((1.f / interval) / 3.5f * 100.f) : 0;
        for (size_t i = 0; i < 3; ++i)
            attributePercent[i] = attributeMaxVal[i] > 0 ? static_cast<float>(attributeVal[i]) /
                                                               static_cast<float>(attributeMaxVal[i])
                                                         : 0.f;
        // Zero time and the raised flag make StepBars begin a new ease on the next frame.
        changeAttributeCountTime = 0.f;
        changeValFlag = true;
        RetargetCopies(g);
        store::text(bulletLabel,
                    std::to_string(g.gunInfo.restBulletNum) + "/" + std::to_string(g.gunInfo.maxBulletNum));
    }

    if (g.gunPrise != 0) {
        store::show(gunCashPrise, true);
        store::show(gunGoldPrise, true);
        store::text(gunCashPrise, std::to_string(g.gunPrise));
        store::text(gunGoldPrise, std::to_string(g.gunGoldPrise));
    } else {
        store::show(gunCashPrise, false);
        store::show(gunGoldPrise, false);
    }
    store::text(bulletPrise, std::to_string(store::refillPrice(g.gunInfo)));
    CheckSignal();
}

// Aims the copies bar at the share of copies held for the next upgrade: 3 copies with a need of 4
// give 0.75, and the top level counts as full.
void GunPageController::RetargetCopies(const ItemGunInfo& g) {
    const int level = std::clamp(g.gunInfo.level, 0, kTopLevel);
    const int need = store::at(g.upgradeGunNum, level);
    // The start is the former target, even when the last ease had not reached it yet.
    preBulletNum = bulletNum;
    preBulletPercent = bulletPercent;
    bulletNum = g.gunNum;
    // No upgrade need means no copies bar to fill, never a division by it.
    if (level >= kTopLevel)
        bulletPercent = 1.f;
    else
        bulletPercent = need > 0 ? static_cast<float>(g.gunNum) / static_cast<float>(need) : 0.f;
    changeBulletCountTime = 0.f;
    changeBulletValFlag = true;
}

void GunPageController::CheckSignal() {
    const ItemGunInfo* g = Current();
    // The buy mark is for an unlocked gun without a single copy; locked guns get none.
    menu::setActive(buyBtnSignal, g && g->unlockFlag && g->gunNum == 0);
    menu::setActive(upGradeBtnSignal, g && upgradeShown_);
    if (auto* root = MenuSenceController::instance.get())
        if (auto* shop = root->storeMenu.get()) shop->CheckSignal();
}

// Finds the first gun worth a mark on the tab. The loop ends at the first hit, so at most one flag
// is raised: an upgrade ready on gun 1 hides a new gun 4.
void GunPageController::CheckGunSignal() {
    bool up = false;
    bool fresh = false;
    // The bound below is written as i + 1 < size because size - 1 would wrap round for an empty
    // list.
    const auto& list = Guns();
    // The last gun of the list is not examined.
    for (size_t i = 0; i + 1 < list.size(); ++i) {
        const ItemGunInfo& g = list[i];
        const int need = store::at(g.upgradeGunNum, std::clamp(g.gunInfo.level, 0, kTopLevel));
        // A level of 1 or less is the same as below the top, so finished guns raise no mark.
        if (g.gunInfo.level <= 1 && need != 0 && g.gunNum >= need) {
            up = true;
            break;
        }
        if (g.unlockFlag && g.gunNum == 0) {
            fresh = true;
            break;
        }
    }
    Kind().setTabFlags(up, fresh);
}

// Showing the present index again makes the view fill its pages anew, so locks and stamps follow
// the changed list.
void GunPageController::RefillPages() {
    if (auto* v = myUIScrollView.get()) v->ShowAt(v->curIndex);
}

// One path for both currencies. The first purchase of a gun also equips it, while a later one just
// adds a copy towards the upgrades.
void GunPageController::Purchase(bool gold) {
    ItemGunInfo* cur = Current();
    if (!cur) return;
    ItemGunInfo& g = *cur;
    const int c = Shown();
    // A reference, so the subtraction below changes the global itself.
    int& wallet = gold ? GlobalInf::gold : GlobalInf::cash;
    const int price = gold ? g.gunGoldPrise : g.gunPrise;
    // Guns accept the exact amount on hand.
    if (static_cast<long long>(wallet) - price < 0) {
        // With 499 on hand for a price of 500, the top bar's button for that currency is pressed
        // instead; up to this point nothing has been changed.
        if (auto* bar = TopLineController::instance.get()) {
            if (gold)
                bar->OnClickGoldBtn(nullptr);
            else
                bar->OnClickCashBtn(nullptr);
        }
        GlobalInf::chargeShowType = CHARGESHOWTYPE::EQUIPMENT;
        Platform::OnChargeEvent(static_cast<int>(CHARGESHOWTYPE::EQUIPMENT), 0);
        return;
    }
    wallet -= price;
    if (gold) {
        StoreDateController::SetGold();
    } else {
        StoreDateController::SetCash();
    }
    Kind().purchaseEvent(c);
    // The running total counts cash alone, so gold purchases leave it as it is.
    if (!gold) {
        GlobalInf::totalCashSpent = store::addCapped(GlobalInf::totalCashSpent, price);
        StoreDateController::SetTotalCashSpent();
    }
    // Gold is the currency offered for a locked gun, so paying must also unlock it; otherwise the
    // bought gun would still be drawn as locked.
    if (gold) g.unlockFlag = true;
    if (!g.buyFlag) {
        g.buyFlag = true;
        // Clears the former gun's mark first; run after the next line, it would clear the new one
        // as well.
        ResetEquip();
        g.equipedFlag = true;
        *Kind().equipped = c;
        Kind().save(g, c);
        Kind().saveIndex(c);
        Kind().copy(g.gunInfo);
        // Raised before RefillPages, so that the page drawn there plays the stamp.
        playAnimaFlag = true;
        Kind().getPurchaseEvent(c);
    }
    g.gunNum = store::addCapped(g.gunNum, 1);
    RefillPages();
    // The save in the block above ran before the new copy was counted, so this one stores the
    // final number; for a repeat purchase it is the only save of the entry.
    Kind().save(g, c);
    CheckGunSignal();
    OnResetBtn();
    if (auto* light = gunBackLight.get()) light->restart();
    if (auto* p = gunBackParticle.get()) p->play();
    if (auto* audio = AudioController::instance.get()) audio->play(AudioType::GET_ITEM);
    if (auto* root = MenuSenceController::instance.get())
        if (auto* shop = root->storeMenu.get()) shop->CheckSignal();
    // A repeat purchase changes neither the shown index nor the level, so OnResetBtn leaves the
    // copies bar alone and it is aimed here.
    RetargetCopies(g);
}

void GunPageController::OnClickCashPurchaseBtn(eng::Node*) {
    Purchase(false);
}

void GunPageController::OnClickGoldBuyBtn(eng::Node*) {
    Purchase(true);
}

void GunPageController::OnClickUpgradeBtn(eng::Node*) {
    ItemGunInfo* cur = Current();
    // The button shows only when the upgrade is allowed; the level never passes the top.
    if (!cur || cur->gunInfo.level >= kTopLevel || cur->gunInfo.level < 0) return;
    ItemGunInfo& g = *cur;
    const int c = Shown();
    if (Kind().hand) StoreDateController::SetPrefInt("UpgradeTutorialFlag", 1);
    const int l = g.gunInfo.level;
    // The needed copies are used up, but one remains as the gun itself: with a need of 5, 5 copies
    // leave 1 and 7 leave 3. The lower bound of 1 keeps the gun from being marked as not yet
    // bought.
    g.gunNum = std::max(1, g.gunNum - store::at(g.upgradeGunNum, l) + 1);
    g.gunInfo.level = l + 1;
    if (Kind().hand) Kind().upgradeEvent(c, l + 1);
    // The shown index stays the same, so without the flag OnResetBtn would skip the attribute
    // bars. It is lowered right after, or later refreshes would restart them.
    upgradeFlag = true;
    OnResetBtn();
    upgradeFlag = false;
    Kind().save(g, c);
    GlobalInf::dailyUpgradeItemNum = store::addCapped(GlobalInf::dailyUpgradeItemNum, 1);
    // Saved at once, so the day's upgrade task keeps it when the game ends in the menu.
    StoreDateController::SetDailyUpgradeNum(GlobalInf::dailyUpgradeItemNum);
    if (auto* light = gunBackLight.get()) light->restart();
    if (auto* p = gunBackParticle.get()) p->play();
    if (auto* audio = AudioController::instance.get()) audio->play(AudioType::UPGRADE);
    CheckGunSignal();
    if (auto* root = MenuSenceController::instance.get())
        if (auto* shop = root->storeMenu.get()) shop->CheckSignal();
    // Machine guns report the upgrade after the refresh, hand guns before it; the two opposite
    // tests let one report through for each upgrade.
    if (!Kind().hand) Kind().upgradeEvent(c, l + 1);
    // OnResetBtn has already set the new share, so this second call makes start and target equal
    // and leaves nothing to ease. At the top level it is skipped, and the bar eases to full.
    if (g.gunInfo.level <= 1) RetargetCopies(g);
}

void GunPageController::OnClickAmmoBtn(eng::Node*) {
    ItemGunInfo* cur = Current();
    if (!cur) return;
    ItemGunInfo& g = *cur;
    const int c = Shown();
    // Worked out before the refill changes the gun's numbers, on which it is based.
    const int price = store::refillPrice(g.gunInfo);
    tempPrise_ = price;
    // A refill needs more cash than its price.
    if (price < GlobalInf::cash) {
        // At a price of 100, cash of 101 gets here and cash of 100 goes to the other branch,
        // unlike a gun purchase.
        g.gunInfo.restBulletNum = g.gunInfo.maxBulletNum;
        Kind().save(g, c);
        // Refilling a gun that is not equipped changes just its list entry.
        if (g.equipedFlag) Kind().copy(g.gunInfo);
        GlobalInf::cash -= price;
        StoreDateController::SetCash();
        GlobalInf::totalCashSpent = store::addCapped(GlobalInf::totalCashSpent, price);
        StoreDateController::SetTotalCashSpent();
        // OnResetBtn writes this label only for another gun or after an upgrade, so the refill has
        // to write it itself.
        store::text(bulletLabel,
                    std::to_string(g.gunInfo.restBulletNum) + "/" + std::to_string(g.gunInfo.maxBulletNum));
        OnResetBtn();
    } else {
        if (auto* bar = TopLineController::instance.get()) bar->OnClickCashBtn(nullptr);
        GlobalInf::chargeShowType = CHARGESHOWTYPE::BULLET;
        Platform::OnChargeEvent(static_cast<int>(CHARGESHOWTYPE::BULLET), 0);
    }
}

void GunPageController::OnClickEquipBtn(eng::Node*) {
    ItemGunInfo* cur = Current();
    if (!cur || !cur->buyFlag) return;
    ItemGunInfo& g = *cur;
    const int c = Shown();
    // The same steps as in a first purchase, without the payment. The index is saved but not the
    // entry, since none of the gun's saved numbers change here.
    ResetEquip();
    g.equipedFlag = true;
    *Kind().equipped = c;
    Kind().saveIndex(c);
    Kind().copy(g.gunInfo);
    playAnimaFlag = true;
    RefillPages();
    OnResetBtn();
}

void GunPageController::onEnabled() {
    int c = *Kind().equipped;
    // With nothing equipped, or during the hand guns' upgrade tutorial, the tab opens on the first
    // gun.
    if (c < 0 || (Kind().hand && GlobalInf::upgradeTutorialFlag)) c = 0;
    // The base shows the content with all its children: the pages are filled after it, so the locks and
    // stamps they hide stay hidden.
    if (auto* v = myUIScrollView.get()) v->curIndex = std::clamp(c, 0, std::max(v->maxIndex, 0));
    WeaponPageController::onEnabled();
    if (auto* v = myUIScrollView.get()) v->ShowAt(c);
    afterEnableFlag = true;
    // No gun has this index, so the refresh below treats the shown gun as new and sets its bars
    // and bullet label again.
    preIndex = -1;
    OnResetBtn();
}

void GunPageController::onFrame() {
    // Real time keeps the bars moving when game time is slowed or stopped.
    const float dt = time().realDt();
    // Undoing comes before nudging, so the shift lasts from one frame to the next; in the other
    // order both would fall into the same frame and cancel out.
    if (nudged_) {
        // The nudge only makes the widgets redraw; they go back where they were.
        nudged_ = false;
        store::nudge(nudgedPage_.get(), -1.f);
        nudgedPage_ = nullptr;
    }
    if (afterEnableFlag) {
        afterEnableFlag = false;
        if (auto* v = myUIScrollView.get()) {
            // The page is remembered because the view may show another one by the next frame, and
            // the shift must be taken back from the page that got it.
            nudgedPage_ = v->curItemPage;
            store::nudge(nudgedPage_.get(), 1.f);
            nudged_ = true;
        }
    }
    StepBars(dt);
}

// Each flag takes over its helper's return value, so a bar is stepped until the helper reports
// that it is done; the two sets of bars run and end independently.
void GunPageController::StepBars(float dt) {
    if (changeValFlag)
        changeValFlag = store::easeAttributes(changeAttributeCountTime, dt, preAttributePercent,
                                              attributePercent, preAttributeVal, attributeVal, attributeLine,
                                              attributeRedLine, attributeLabel);
    if (changeBulletValFlag)
        changeBulletValFlag = store::easeBar(changeBulletCountTime, dt, preBulletPercent, bulletPercent,
                                             bulletLine, bulletRedLine);
}

}  // namespace city
