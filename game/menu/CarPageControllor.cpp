/*
 * Runs the car page of the store, where cars are browsed, bought, upgraded, repaired and equipped.
 * Init loads the saved list and gives the scroll view two callbacks: OnInitPage fills a page and
 * OnResetBtn redraws the panel for the current position. Two numberings are in use, a position in
 * the view and an index into itemCarList, converted by CarAt and PositionOf. The button handlers
 * change the entry in itemCarList, save what changed and redraw; the equipped car is also copied
 * to GlobalInf. onFrame eases the bars towards the targets those redraws set.
 */
#include "game/menu/CarPageControllor.h"

#include <algorithm>
#include <memory>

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
#include "game/menu/MenuSenceController.h"
#include "game/menu/MyUIScrollView.h"
#include "game/menu/StoreItemModel.h"
#include "game/menu/StoreMenuController.h"
#include "game/menu/StoreWidgets.h"
#include "game/menu/TopLineController.h"
#include "game/menu/VexuAnimaTool.h"

namespace city {

namespace {
// The highest level counted from zero: levels 0, 1 and 2 are shown as Lv1, Lv2 and Lv3.
constexpr int kTopLevel = 2;
// An unlockByLevel of this value marks a car that is unlocked by collecting boxes and not by
// reaching an area.
constexpr int kCollectionLock = 99;
// The collection car never raises a tab dot.
constexpr int kNoDotCar = 4;
// Horizontal places of the gold button as fractions of screenRatioWidth. It has a different place
// on a locked car, where the cash button is not shown beside it.
constexpr float kGoldBtnUnlocked = 0.37f;
constexpr float kGoldBtnLocked = 0.27f;
constexpr float kGoldBtnY = -110.f;
}  // namespace

void CarPageControllor::reflect(eng::Reflect<CarPageControllor>& r) {
    r.field("itemCarList", &CarPageControllor::itemCarList)
        .field("carInfoIndex", &CarPageControllor::carInfoIndex)
        .field("pageIndex", &CarPageControllor::pageIndex)
        .field("itemPicName", &CarPageControllor::itemPicName)
        .field("repaireLinePos", &CarPageControllor::repaireLinePos)
        .field("picSize", &CarPageControllor::picSize)
        .field("cashBuyBtn", &CarPageControllor::cashBuyBtn)
        .field("goldBuyBtn", &CarPageControllor::goldBuyBtn)
        .field("equipBtn", &CarPageControllor::equipBtn)
        .field("ammoBtn", &CarPageControllor::ammoBtn)
        .field("upgradeBtn", &CarPageControllor::upgradeBtn)
        .field("cashBuyUIBtn", &CarPageControllor::cashBuyUIBtn)
        .field("goldBuyUIBtn", &CarPageControllor::goldBuyUIBtn)
        .field("equipUIBtn", &CarPageControllor::equipUIBtn)
        .field("equipBtnLabel", &CarPageControllor::equipBtnLabel)
        .field("ammoUIBtn", &CarPageControllor::ammoUIBtn)
        .field("buyBtnSprite", &CarPageControllor::buyBtnSprite)
        .field("carPriseLabel", &CarPageControllor::carPriseLabel)
        .field("carGoldPrise", &CarPageControllor::carGoldPrise)
        .field("repairePriseLabel", &CarPageControllor::repairePriseLabel)
        .field("attributeLine", &CarPageControllor::attributeLine)
        .field("attributeRedLine", &CarPageControllor::attributeRedLine)
        .field("attributeLabel", &CarPageControllor::attributeLabel)
        .field("attributeMaxVal", &CarPageControllor::attributeMaxVal)
        .field("healthMaxNum", &CarPageControllor::healthMaxNum)
        .field("healthLine", &CarPageControllor::healthLine)
        .field("healthRedLine", &CarPageControllor::healthRedLine)
        .field("healthLabel", &CarPageControllor::healthLabel)
        .field("carName", &CarPageControllor::carName)
        .field("ownedNum", &CarPageControllor::ownedNum)
        .field("buyHealthNum", &CarPageControllor::buyHealthNum)
        .field("buyBtnSignal", &CarPageControllor::buyBtnSignal)
        .field("upGradeBtnSignal", &CarPageControllor::upGradeBtnSignal)
        .field("gunBackParticle", &CarPageControllor::gunBackParticle)
        .field("gunBackLight", &CarPageControllor::gunBackLight)
        .field("unLockTipsLabel", &CarPageControllor::unLockTipsLabel)
        .field("gunLevelLabel", &CarPageControllor::gunLevelLabel)
        .field("upGradeLineRoot", &CarPageControllor::upGradeLineRoot)
        .field("upgradePic", &CarPageControllor::upgradePic)
        .field("maxCarIndex", &CarPageControllor::maxCarIndex)
        .field("MOTORINDEX", &CarPageControllor::MOTORINDEX);
}

// Turns a view position into an index into itemCarList. A position outside carInfoIndex comes back
// unchanged, so with an empty table the two numberings agree. The result can still lie outside the
// list, which is why Current and SetPage test it.
int CarPageControllor::CarAt(int p) const {
    return p >= 0 && static_cast<size_t>(p) < carInfoIndex.size() ? carInfoIndex[static_cast<size_t>(p)] : p;
}

// The reverse of CarAt, which holds only while pageIndex is the inverse of carInfoIndex: if
// carInfoIndex is {2, 0, 1}, pageIndex has to be {1, 2, 0}.
int CarPageControllor::PositionOf(int k) const {
    return k >= 0 && static_cast<size_t>(k) < pageIndex.size() ? pageIndex[static_cast<size_t>(k)] : k;
}

// The result points into itemCarList, so the handlers edit the entry in place, and it is valid
// only until the vector is resized. It is null when the position maps outside the list, an empty
// list included. Without a view, position 0 is taken.
ItemCarInfo* CarPageControllor::Current() {
    auto* v = myUIScrollView.get();
    const int k = CarAt(v ? v->curIndex : 0);
    if (k < 0 || static_cast<size_t>(k) >= itemCarList.size()) return nullptr;
    return &itemCarList[static_cast<size_t>(k)];
}

// A repeated call renews the view's callbacks, the list and the equipped flags, while bound_ keeps
// the button hooks and view->Init() to the first call. The callbacks and maxIndex are in place
// before view->Init() runs.
void CarPageControllor::Init() {
    WeaponPageController::Init();
    MyUIScrollView* view = myUIScrollView.get();
    if (view) {
        view->onInitPage = [this](ItemPageController* p, int i) { OnInitPage(p, i); };
        view->onResetBtn = [this] { OnResetBtn(); };
        view->maxIndex = static_cast<int>(itemCarList.size()) - 1;
    }
    StoreDateController::GetCarInfoList(itemCarList);
    // Saved indexes the list does not hold (a damaged save): nothing equipped, the first car remembered.
    const int n = static_cast<int>(itemCarList.size());
    if (GlobalInf::playerCarIndex < -1 || GlobalInf::playerCarIndex >= n) GlobalInf::playerCarIndex = -1;
    if (GlobalInf::preCarIndex < 0 || GlobalInf::preCarIndex >= n) GlobalInf::preCarIndex = 0;
    // The equipped flags are rebuilt from playerCarIndex, so at most one car is equipped whatever
    // the loaded list held. An index of -1 leaves them all clear.
    ResetEquip();
    if (GlobalInf::playerCarIndex >= 0)
        itemCarList[static_cast<size_t>(GlobalInf::playerCarIndex)].equipedFlag = true;
    if (!bound_) {
        bound_ = true;
        if (auto* b = cashBuyBtn.get()) b->onClick.set(this, &CarPageControllor::OnClickCashPurchaseBtn);
        if (auto* b = goldBuyBtn.get()) b->onClick.set(this, &CarPageControllor::OnClickGoldPurchaseBtn);
        if (auto* b = equipBtn.get()) b->onClick.set(this, &CarPageControllor::OnClickEquipBtn);
        if (auto* b = ammoBtn.get()) b->onClick.set(this, &CarPageControllor::OnClickAmmoBtn);
        if (auto* b = upgradeBtn.get()) b->onClick.set(this, &CarPageControllor::OnClickUpgradeBtn);
        if (view) view->Init();
    }
    CheckCarSignal();
}

// Overwrites the shared object and keeps the pointer, so whoever already holds it sees the new
// values. It is a copy: a later change to the list entry, such as a repair, has to be copied
// again.
void CarPageControllor::CopyCarInfo(const CarInfo& info) {
    if (!GlobalInf::carInfo) GlobalInf::carInfo = std::make_shared<CarInfo>();
    *GlobalInf::carInfo = info;
}

void CarPageControllor::CopyPreCarInfo(const CarInfo& info) {
    if (!GlobalInf::preCarInfo) GlobalInf::preCarInfo = std::make_shared<CarInfo>();
    *GlobalInf::preCarInfo = info;
}

void CarPageControllor::ResetEquip() {
    for (auto& c : itemCarList) c.equipedFlag = false;
}

void CarPageControllor::OnInitPage(ItemPageController* page, int p) {
    if (!page) return;
    page->myUIScrollView = myUIScrollView;
    SetPage(page, CarAt(p));
}

void CarPageControllor::SetPage(ItemPageController* page, int k) {
    if (!page || k < 0 || static_cast<size_t>(k) >= itemCarList.size()) return;
    // The page stores the car's index, not its position in the view.
    page->index = k;
    ItemCarInfo& car = itemCarList[static_cast<size_t>(k)];
    eng::Node* stamp = page->animaObj ? page->animaObj->node() : nullptr;
    eng::Node* lock = page->lockPic ? page->lockPic->node() : nullptr;
    if (car.unlockFlag) {
        menu::setActive(lock, false);
        if (car.buyFlag && car.equipedFlag) {
            // A first purchase or an equip sets playAnimaFlag just before the pages are refilled,
            // and the first equipped page drawn uses it up. Later fills put the stamp straight
            // into its final state, so scrolling past the car does not replay the animation.
            if (playAnimaFlag) {
                playAnimaFlag = false;
                menu::setActive(stamp, false);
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
        if (static_cast<size_t>(k) < itemPicName.size()) pic->setSprite(itemPicName[static_cast<size_t>(k)]);
        // The width follows the screen fit and the height does not: a picture of 300 by 150 at a
        // fit of 1.25 becomes 375 by 150.
        const eng::vec2 size = store::at(picSize, k);
        pic->setSize(static_cast<int>(size.x * GlobalDefine::screenWidthFit), static_cast<int>(size.y));
    }
}

// Redraws the panel from the current car's entry. Buttons and labels are set on each call, but the
// bars get new targets only in the preIndex block below, so a plain redraw does not disturb them.
// It also sets upgradeShown_, which CheckSignal reads at the end.
void CarPageControllor::OnResetBtn() {
    ItemCarInfo* cur = Current();
    if (!cur) return;
    ItemCarInfo& car = *cur;
    const int c = myUIScrollView ? myUIScrollView->curIndex : 0;
    const int k = CarAt(c);
    const int level = std::clamp(car.carLevel, 0, kTopLevel);
    if (StoreItemModel* model = StoreItemModel::instance.get()) {
        // Unwired, the page bursts the sparks around the store turntable's item.
        if (!gunBackParticle) gunBackParticle = model->burst;
        model->Show("PlayerCar/Car" + std::to_string(k), model->carScale);
    }

    // The last match wins, which gives the highest car index with copies. Nothing is cleared
    // first, so the earlier value stands when no car has any. The gold offer on locked cars
    // depends on it.
    for (size_t i = 0; i < itemCarList.size(); ++i)
        if (itemCarList[i].carNum > 0) maxCarIndex = static_cast<int>(i);

    // A first need of zero marks a car without upgrades: its upgrade button stays hidden and so
    // does the line with the copy count.
    const int need0 = store::at(car.upgradeCarNum, 0);
    const int need = store::at(car.upgradeCarNum, level);
    bool upgradeShown = false;
    if (car.unlockFlag) {
        store::show(unLockTipsLabel, false);
        if (car.buyFlag) {
            store::button(ammoUIBtn, true, car.carInfo.restHealthVal < car.carInfo.maxHealthVal);
            store::button(equipUIBtn, true, !car.equipedFlag);
            store::text(equipBtnLabel, car.equipedFlag ? "EQUIPPED" : "EQUIP");
            // With a need of 4, three copies leave the buy buttons on show and the fourth replaces
            // them with the upgrade button.
            upgradeShown = need0 != 0 && level < kTopLevel && car.carNum >= need;
        } else {
            store::button(ammoUIBtn, false, false);
            store::button(equipUIBtn, false, false);
            store::text(equipBtnLabel, "EQUIP");
        }
        store::show(upgradeBtn, upgradeShown);
        // The buy buttons go at the top level, where copies have no further use, and while an
        // upgrade is waiting, so copies are spent before more are bought. Otherwise a cash price
        // of zero means the car is not for sale.
        if (level >= kTopLevel) {
            store::button(cashBuyUIBtn, false, false);
            store::button(goldBuyUIBtn, false, false);
        } else if (upgradeShown) {
            store::show(cashBuyUIBtn, false);
            store::show(goldBuyUIBtn, false);
        } else if (car.carPrise != 0) {
            store::button(cashBuyUIBtn, true, true);
            store::button(goldBuyUIBtn, true, true);
            store::place(goldBuyUIBtn, {kGoldBtnUnlocked * GlobalDefine::screenRatioWidth, kGoldBtnY, 0.f});
        } else {
            store::button(cashBuyUIBtn, false, false);
            store::button(goldBuyUIBtn, false, false);
        }
    } else {
        store::button(cashBuyUIBtn, false, false);
        // The collection car is never sold for gold: paid copies would stay locked at the next load.
        const bool offer = car.carPrise != 0 && k <= maxCarIndex + 1 && car.unlockByLevel != kCollectionLock;
        store::button(goldBuyUIBtn, offer, offer);
        if (offer)
            store::place(goldBuyUIBtn, {kGoldBtnLocked * GlobalDefine::screenRatioWidth, kGoldBtnY, 0.f});
        store::button(ammoUIBtn, false, false);
        store::button(equipUIBtn, false, false);
        store::text(equipBtnLabel, "EQUIP");
        store::show(upgradeBtn, false);
        store::show(unLockTipsLabel, true);
        // unlockByLevel counts areas from zero, so 2 is shown as area 3.
        store::text(unLockTipsLabel, car.unlockByLevel == kCollectionLock
                                         ? std::string("Collecting Box to Unlock")
                                         : "Unlock at area " + std::to_string(car.unlockByLevel + 1));
    }
    upgradeShown_ = upgradeShown;

    store::text(carName, car.carName);
    store::show(gunLevelLabel, true);
    store::text(gunLevelLabel, "Lv" + std::to_string(level + 1));
    if (need0 != 0) {
        store::show(upGradeLineRoot, true);
        store::text(ownedNum,
                    level < kTopLevel ? std::to_string(car.carNum) + "/" + std::to_string(need) : "MAX");
        store::show(upgradePic, level < kTopLevel);
    } else {
        store::show(upGradeLineRoot, false);
    }

    // New targets are taken when the position changes or an upgrade raises the level; doing it on
    // each redraw would restart the bars at presses that change no attribute. The old targets
    // become the starting values of the easing.
    if (c != preIndex || upgradeFlag) {
        preIndex = c;
        preAttributeVal = attributeVal;
        preAttributePercent = attributePercent;
        attributeVal[0] = static_cast<int>(store::at(car.maxSpeedLevelList, level));
        attributeVal[1] = static_cast<int>(store::at(car.maxSteerAngleLevelList, level));
        attributeVal[2] = store::at(car.maxHealthLevelList, level);
        // A maximum of zero gives an empty bar and avoids dividing by zero. The speed and steering
        // values above lose their fractions in the casts.
        for (size_t i = 0; i < 3; ++i)
            attributePercent[i] = attributeMaxVal[i] > 0 ? static_cast<float>(attributeVal[i]) /
                                                               static_cast<float>(attributeMaxVal[i])
                                                         : 0.f;
        changeAttributeCountTime = 0.f;
        changeValFlag = true;
        RetargetCopies(car);
        store::text(healthLabel, std::to_string(car.carInfo.restHealthVal) + "/" +
                                     std::to_string(car.carInfo.maxHealthVal));
    }

    if (car.carPrise != 0) {
        store::show(carPriseLabel, true);
        store::show(carGoldPrise, true);
        store::text(carPriseLabel, std::to_string(car.carPrise));
        store::text(carGoldPrise, std::to_string(car.carGoldPrise));
    } else {
        store::show(carPriseLabel, false);
        store::show(carGoldPrise, false);
    }
    store::text(repairePriseLabel, std::to_string(car.repairePrise));
    CheckSignal();
}

// Aims the copies bar at the car's present count, starting from the previous target. Three copies
// with a need of 4 give 0.75, the top level gives a full bar, and a need of zero below it gives an
// empty one.
void CarPageControllor::RetargetCopies(const ItemCarInfo& car) {
    const int level = std::clamp(car.carLevel, 0, kTopLevel);
    const int need = store::at(car.upgradeCarNum, level);
    preHealthNum = curHealthNum;
    preHealthPercent = curHealthPercent;
    curHealthNum = car.carNum;
    if (level >= kTopLevel)
        curHealthPercent = 1.f;
    else
        curHealthPercent = need > 0 ? static_cast<float>(car.carNum) / static_cast<float>(need) : 0.f;
    changeHealthCountTime = 0.f;
    changeHealthValFlag = true;
}

// The upgrade mark uses upgradeShown_ as OnResetBtn last worked it out, so it follows the current
// car only when this runs after that.
void CarPageControllor::CheckSignal() {
    const ItemCarInfo* car = Current();
    menu::setActive(buyBtnSignal, car && car->unlockFlag && car->carNum == 0);
    menu::setActive(upGradeBtnSignal, car && upgradeShown_);
    if (auto* root = MenuSenceController::instance.get())
        if (auto* shop = root->storeMenu.get()) shop->CheckSignal();
}

// Scans in index order and stops at the first car with something to show, so at most one of the
// two flags is set. On the same car an upgrade comes before a new car, but a new car at index 1
// still wins over an upgrade at index 3. Both flags are cleared first, so a scan without a match
// leaves them off.
void CarPageControllor::CheckCarSignal() {
    MenuSenceController* root = MenuSenceController::instance.get();
    if (!root) return;
    root->carBtnSignal = false;
    root->carBtnNewSignal = false;
    for (size_t i = 0; i < itemCarList.size(); ++i) {
        if (static_cast<int>(i) == kNoDotCar) continue;
        const ItemCarInfo& car = itemCarList[i];
        const int need = store::at(car.upgradeCarNum, std::clamp(car.carLevel, 0, kTopLevel));
        if (car.carLevel <= 1 && need != 0 && car.carNum >= need) {
            root->carBtnSignal = true;
            return;
        }
        if (car.unlockFlag && car.carNum == 0) {
            root->carBtnNewSignal = true;
            return;
        }
    }
}

void CarPageControllor::RefillPages() {
    if (auto* v = myUIScrollView.get()) v->ShowAt(v->curIndex);
}

// This has to run before playerCarIndex is overwritten, because it reads the choice being
// replaced. MOTORINDEX is a view position, so it goes through CarAt before it is compared with a
// car index.
void CarPageControllor::RememberCar() {
    const int k = GlobalInf::playerCarIndex;
    // Only a car can be remembered: with nothing (or the motorbike) equipped the remembered car stays.
    if (k >= 0 && static_cast<size_t>(k) < itemCarList.size() && k != CarAt(MOTORINDEX)) {
        GlobalInf::preCarIndex = k;
        StoreDateController::SetPreCarIndex(k);
    }
}

// Copies the remembered car's present entry, so callers run it after RememberCar has settled which
// car that is.
void CarPageControllor::CopyRemembered() {
    const int k = GlobalInf::preCarIndex;
    if (k >= 0 && static_cast<size_t>(k) < itemCarList.size())
        CopyPreCarInfo(itemCarList[static_cast<size_t>(k)].carInfo);
}

// Buys one copy of the current car. The first purchase also marks the car as bought and equips it;
// later ones just add a copy towards the next upgrade.
void CarPageControllor::Purchase(bool gold) {
    ItemCarInfo* cur = Current();
    if (!cur) return;
    ItemCarInfo& car = *cur;
    const int c = myUIScrollView ? myUIScrollView->curIndex : 0;
    const int k = CarAt(c);
    // A reference, so the subtraction below changes the global itself before SetGold or SetCash,
    // which take no amount, is called.
    int& wallet = gold ? GlobalInf::gold : GlobalInf::cash;
    // With a price of 500, a balance of 500 is turned away and 501 passes, leaving 1. The test
    // subtracts as long long, so the result cannot overflow an int.
    const int price = gold ? car.carGoldPrise : car.carPrise;
    // Vehicles need more money than the price.
    if (static_cast<long long>(wallet) - price < 1) {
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
        // Gold also opens a locked car. The flag is saved with the rest of the entry by SetCarInfo
        // further down.
        car.unlockFlag = true;
    } else {
        StoreDateController::SetCash();
        GlobalInf::totalCashSpent = store::addCapped(GlobalInf::totalCashSpent, price);
        StoreDateController::SetTotalCashSpent();
    }
    Platform::flurryEvent_onEquipmentCarPurchase(k);
    if (!car.buyFlag) {
        car.buyFlag = true;
        ResetEquip();
        car.equipedFlag = true;
        if (c == MOTORINDEX) RememberCar();
        GlobalInf::playerCarIndex = k;
        StoreDateController::SetCarInfo(car, k);
        StoreDateController::SetCarIndex(k);
        CopyCarInfo(car.carInfo);
        if (c == MOTORINDEX) CopyRemembered();
        playAnimaFlag = true;
        Platform::flurryEvent_onEquipmentCarGetPurchase(k);
    }
    // The copy is added before the panel is redrawn, so the purchase that reaches the need brings
    // up the upgrade button at once. The entry is saved after this too, because the save in the
    // first-purchase branch came before the count changed.
    car.carNum = store::addCapped(car.carNum, 1);
    RefillPages();
    StoreDateController::SetCarInfo(car, k);
    CheckCarSignal();
    if (auto* root = MenuSenceController::instance.get())
        if (auto* shop = root->storeMenu.get()) shop->CheckSignal();
    OnResetBtn();
    if (auto* light = gunBackLight.get()) light->restart();
    if (auto* p = gunBackParticle.get()) p->play();
    if (auto* audio = AudioController::instance.get()) audio->play(AudioType::GET_ITEM);
    // The position is normally the same as before the purchase, and then OnResetBtn leaves the
    // copies bar alone, so it is given its new target here.
    RetargetCopies(car);
}

void CarPageControllor::OnClickCashPurchaseBtn(eng::Node*) {
    Purchase(false);
}

void CarPageControllor::OnClickGoldPurchaseBtn(eng::Node*) {
    Purchase(true);
}

void CarPageControllor::OnClickUpgradeBtn(eng::Node*) {
    ItemCarInfo* cur = Current();
    if (!cur || cur->carLevel >= kTopLevel || cur->carLevel < 0) return;
    ItemCarInfo& car = *cur;
    const int k = CarAt(myUIScrollView ? myUIScrollView->curIndex : 0);
    // The need is paid in copies, but one is kept as the car itself: with a need of 4, five copies
    // leave 2 and four leave 1. The need belongs to the level being left, so carLevel is raised
    // afterwards. The floor of 1 matters because zero copies would mark the car as new in
    // CheckSignal.
    car.carNum = car.carNum + 1 - store::at(car.upgradeCarNum, car.carLevel);
    if (car.carNum <= 0) car.carNum = 1;
    car.carLevel += 1;
    // The position has not changed, so this flag is what makes OnResetBtn take new attribute
    // targets. It is cleared right after, so that plain redraws do not.
    upgradeFlag = true;
    OnResetBtn();
    upgradeFlag = false;
    StoreDateController::SetCarInfo(car, k);
    Platform::flurryEvent_onEquipmentCarUpgrade(k, car.carLevel);
    if (auto* light = gunBackLight.get()) light->restart();
    if (auto* p = gunBackParticle.get()) p->play();
    GlobalInf::dailyUpgradeItemNum = store::addCapped(GlobalInf::dailyUpgradeItemNum, 1);
    StoreDateController::SetDailyUpgradeNum(GlobalInf::dailyUpgradeItemNum);
    if (auto* audio = AudioController::instance.get()) audio->play(AudioType::UPGRADE);
    CheckCarSignal();
    if (auto* root = MenuSenceController::instance.get())
        if (auto* shop = root->storeMenu.get()) shop->CheckSignal();
    if (car.carLevel < kTopLevel) RetargetCopies(car);
}

void CarPageControllor::OnClickAmmoBtn(eng::Node*) {
    ItemCarInfo* cur = Current();
    if (!cur) return;
    ItemCarInfo& car = *cur;
    const int c = myUIScrollView ? myUIScrollView->curIndex : 0;
    const int k = CarAt(c);
    // A repair needs more cash than its price.
    if (car.repairePrise < GlobalInf::cash) {
        car.carInfo.restHealthVal = car.carInfo.maxHealthVal;
        StoreDateController::SetCarInfo(car, k);
        // GlobalInf holds its own copy of the equipped car, which would keep the old health
        // without this.
        if (car.equipedFlag) CopyCarInfo(car.carInfo);
        if (c == MOTORINDEX) CopyRemembered();
        GlobalInf::cash -= car.repairePrise;
        StoreDateController::SetCash();
        GlobalInf::totalCashSpent = store::addCapped(GlobalInf::totalCashSpent, car.repairePrise);
        StoreDateController::SetTotalCashSpent();
        // Cleared only after the price has been taken from the cash and added to the total spent.
        car.repairePrise = 0;
        // OnResetBtn writes this label only on a change of position or an upgrade, so a repair has
        // to write it here.
        store::text(healthLabel, std::to_string(car.carInfo.restHealthVal) + "/" +
                                     std::to_string(car.carInfo.maxHealthVal));
        OnResetBtn();
    } else {
        if (auto* bar = TopLineController::instance.get()) bar->OnClickCashBtn(nullptr);
        GlobalInf::chargeShowType = CHARGESHOWTYPE::BULLET;
        Platform::OnChargeEvent(static_cast<int>(CHARGESHOWTYPE::BULLET), 0);
    }
}

// Equipping saves just the index; Init rebuilds the flags from it at the next load. For the
// motorbike, the car in use is remembered before playerCarIndex changes, and its data is copied
// afterwards.
void CarPageControllor::OnClickEquipBtn(eng::Node*) {
    ItemCarInfo* cur = Current();
    if (!cur || !cur->buyFlag) return;
    ItemCarInfo& car = *cur;
    const int c = myUIScrollView ? myUIScrollView->curIndex : 0;
    const int k = CarAt(c);
    ResetEquip();
    car.equipedFlag = true;
    if (c == MOTORINDEX) RememberCar();
    GlobalInf::playerCarIndex = k;
    StoreDateController::SetCarIndex(k);
    CopyCarInfo(car.carInfo);
    if (c == MOTORINDEX) CopyRemembered();
    playAnimaFlag = true;
    RefillPages();
    OnResetBtn();
}

void CarPageControllor::onEnabled() {
    // The page opens at the equipped car, or at position 0 with none. An empty list has a maxIndex
    // of -1, so the upper bound below is raised to 0, as clamp needs its bounds in order.
    const int c = GlobalInf::playerCarIndex < 0 ? 0 : PositionOf(GlobalInf::playerCarIndex);
    // The base shows the content with all its children: the pages are filled after it.
    if (auto* v = myUIScrollView.get()) v->curIndex = std::clamp(c, 0, std::max(v->maxIndex, 0));
    WeaponPageController::onEnabled();
    if (auto* v = myUIScrollView.get()) v->ShowAt(c);
    afterEnableFlag = true;
    // No view position equals -1, so the redraw that follows takes new bar targets even if the
    // same car was on show last time.
    preIndex = -1;
    OnResetBtn();
}

void CarPageControllor::onFrame() {
    const float dt = time().realDt();
    // Undoing comes before a new nudge, so the two are at least a frame apart. The page is kept in
    // nudgedPage_ because the current page may change in between, and the shift has to be taken
    // back from the page that got it.
    if (nudged_) {
        // The nudge only makes the widgets redraw; they go back where they were.
        nudged_ = false;
        store::nudge(nudgedPage_.get(), -1.f);
        nudgedPage_ = nullptr;
    }
    if (afterEnableFlag) {
        afterEnableFlag = false;
        if (auto* v = myUIScrollView.get()) {
            nudgedPage_ = v->curItemPage;
            store::nudge(nudgedPage_.get(), 1.f);
            nudged_ = true;
        }
    }
    // The result of the easing step becomes the flag, so a bar is worked on until its helper
    // returns false and then rests until a new target sets the flag again.
    if (changeValFlag)
        changeValFlag = store::easeAttributes(changeAttributeCountTime, dt, preAttributePercent,
                                              attributePercent, preAttributeVal, attributeVal, attributeLine,
                                              attributeRedLine, attributeLabel);
    if (changeHealthValFlag)
        changeHealthValFlag = store::easeBar(changeHealthCountTime, dt, preHealthPercent, curHealthPercent,
                                             healthLine, healthRedLine);
}

ENG_REGISTER(CarPageControllor)

}  // namespace city
