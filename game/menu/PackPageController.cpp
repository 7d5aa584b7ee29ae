/*
 * Sells the store's packs, each a bundle of guns, vehicles and kits for one price in gold or cash.
 * Init hands the pages to the pager and notes in saleFalg whether the limited offer is running;
 * ShowPrices sets the price that is both shown and charged. A click leads to BuyPack, which takes
 * the money, writes the grants to the stored records and then reloads the other store pages' lists
 * from them. onFrame keeps the countdown current and switches the prices when the offer ends.
 */
#include "game/menu/PackPageController.h"
#include "game/menu/StoreItemModel.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/ui/SpriteWidget.h"
#include "engine/ui/TapListener.h"
#include "engine/ui/TextWidget.h"
#include "engine/ui/TweenColour.h"
#include "game/foundation/AudioController.h"
#include "game/foundation/GlobalInf.h"
#include "game/foundation/Platform.h"
#include "game/foundation/StoreDateController.h"
#include "game/menu/CarPageControllor.h"
#include "game/menu/HandGunPageController.h"
#include "game/menu/MachineGunPageController.h"
#include "game/menu/MenuSenceController.h"
#include "game/menu/MyPackPageScrollView.h"
#include "game/menu/PackPage.h"
#include "game/menu/StoreMenuController.h"
#include "game/menu/StoreWidgets.h"
#include "game/menu/TopLineController.h"

namespace city {

namespace {
// Reserves a pack raises a gun to; they are minimums, not amounts added.
constexpr int kHandGunPackReserve = 200;
constexpr int kMachineGunPackReserve = 500;

StoreMenuController* shop() {
    auto* root = MenuSenceController::instance.get();
    return root ? root->storeMenu.get() : nullptr;
}

// Finds a sibling store page as its concrete type. The result can be null, for instance while
// there is no shop, so BuyPack tests it before each use.
template <class P>
P* storePage(eng::Ref<WeaponPageController> StoreMenuController::*field) {
    StoreMenuController* s = shop();
    return s ? (s->*field).as<P>().get() : nullptr;
}

// Without a list there is nothing to check against, so any index passes and only the stored
// records are written.
bool holds(const std::vector<ItemGunInfo>* list, int i) {
    return !list || (i >= 0 && static_cast<size_t>(i) < list->size());
}
}  // namespace

void PackPageController::reflect(eng::Reflect<PackPageController>& r) {
    r.field("page", &PackPageController::page).field("lightLabel", &PackPageController::lightLabel);
}

void PackPageController::onCreate() {
    Init();
}

void PackPageController::Init() {
    WeaponPageController::Init();
    saleFalg = Platform::limitedTimeOfferFlag;
    if (auto* pager = myPackPageScrollView.get()) {
        // Cleared first so that a repeated Init does not list the pages twice.
        pager->page.clear();
        for (auto& p : page) pager->page.push_back(eng::Ref<MyUIScrollViewPageRoot>(p.get()));
        pager->Init();
    }
    // A repeated Init refreshes the sale flag and the pager but binds the buy buttons only once.
    if (bound_) return;
    bound_ = true;
    void (PackPageController::*handlers[3])(eng::Node*) = {&PackPageController::OnClickPack0,
                                                           &PackPageController::OnClickPack1,
                                                           &PackPageController::OnCLickPack2};
    // Only the first three pages get a handler; a further pack needs its own entry and click
    // method.
    for (size_t i = 0; i < page.size() && i < 3; ++i)
        if (auto* p = page[i].get())
            if (auto* b = p->buyBtn.get()) b->onClick.set(this, handlers[i]);
}

// Writes p->prise along with the label, and BuyPack charges that field, so the amount shown and
// the amount taken agree.
void PackPageController::ShowPrices(bool sale) {
    for (auto& ref : page) {
        PackPage* p = ref.get();
        if (!p) continue;
        store::show(p->salePic, sale);
        store::show(p->normalPic, !sale);
        p->prise = sale ? p->salePrise : p->normalPrise;
        store::show(p->saleLimiteTime, sale);
        store::text(p->priseLabel, std::to_string(p->prise));
    }
}

void PackPageController::onEnabled() {
    // No single item to turn: the turntable stays empty on this page.
    if (StoreItemModel* model = StoreItemModel::instance.get()) model->Clear();
    WeaponPageController::onEnabled();
    ShowPrices(saleFalg);
}

void PackPageController::onFrame() {
    if (!Platform::limitedTimeOfferFlag) return;
    // Gathers real frame time, so the remaining time is read and the labels rewritten about once a
    // second rather than every frame.
    counttt += time().realDt();
    if (counttt < 1.f) return;
    counttt = 0.f;
    countTime = Platform::GetRemainTimeFull();
    for (auto& p : page)
        if (p) store::text(p->saleLimiteTime, countTime);
    // The read ends the offer once it is over: the normal prices show at once, the context stays a sale.
    if (!Platform::limitedTimeOfferFlag) ShowPrices(false);
}

// The three click methods pass null when the list is too short, which BuyPack ignores.
void PackPageController::OnClickPack0(eng::Node*) {
    BuyPack(page.size() > 0 ? page[0].get() : nullptr, 0);
}
void PackPageController::OnClickPack1(eng::Node*) {
    BuyPack(page.size() > 1 ? page[1].get() : nullptr, 1);
}
void PackPageController::OnCLickPack2(eng::Node*) {
    BuyPack(page.size() > 2 ? page[2].get() : nullptr, 2);
}

// Buys pack index at its current price. If the money falls short, it opens the top bar's page for
// that currency, reports the attempt and grants nothing. Otherwise the order matters: payment,
// stored grants, reload of the page lists, then the signals that depend on the result.
void PackPageController::BuyPack(PackPage* p, int index) {
    if (!p) return;
    // A reference, so the same lines test and reduce the right balance. Having exactly the price
    // is enough and leaves 0.
    int& wallet = p->isGoldFlag ? GlobalInf::gold : GlobalInf::cash;
    if (wallet < p->prise) {
        if (auto* bar = TopLineController::instance.get()) {
            if (p->isGoldFlag)
                bar->OnClickGoldBtn(nullptr);
            else
                bar->OnClickCashBtn(nullptr);
        }
        // Set after the bar's handler has run, so the event reports the pack's own type.
        GlobalInf::chargeShowType = saleFalg ? CHARGESHOWTYPE::PACKLTO : CHARGESHOWTYPE::PACKREGULAR;
        Platform::OnChargeEvent(static_cast<int>(GlobalInf::chargeShowType), 0);
        return;
    }
    wallet -= p->prise;
    if (p->isGoldFlag) {
        StoreDateController::SetGold();
    } else {
        StoreDateController::SetCash();
        // Only cash counts towards the total spent; gold purchases leave it unchanged.
        GlobalInf::totalCashSpent = store::addCapped(GlobalInf::totalCashSpent, p->prise);
        StoreDateController::SetTotalCashSpent();
    }
    if (saleFalg)
        Platform::flurryEvent_onPackBuyLTO(index);
    else
        Platform::flurryEvent_onPackBuyRegular(index);
    Platform::flurryEvent_onLTOLevel(GlobalInf::gameLevel);

    auto* hand = storePage<HandGunPageController>(&StoreMenuController::handGunPageController);
    auto* machine = storePage<MachineGunPageController>(&StoreMenuController::machineGunPageController);
    auto* car = storePage<CarPageControllor>(&StoreMenuController::carPageController);
    std::vector<ItemGunInfo>* hands = hand ? &hand->itemHandGunList : nullptr;
    std::vector<ItemGunInfo>* machines = machine ? &machine->itemMachineGunList : nullptr;
    bool handTouched = false;
    bool machineTouched = false;
    // The shortest list sets the limit: lengths 3, 3 and 2 grant two entries, so no list is read
    // past its end.
    const size_t n = std::min({p->type.size(), p->itemIndex.size(), p->itemNum.size()});
    for (size_t e = 0; e < n; ++e) {
        const int i = p->itemIndex[e];
        const int num = p->itemNum[e];
        switch (p->type[e]) {
            case ITEMTYPE::HANDGUN: {
                if (!holds(hands, i)) {
                    eng::Log::warn("pack " + std::to_string(index) + ": no hand gun " + std::to_string(i));
                    break;
                }
                StoreDateController::SetHandGunNum(
                    i, store::addCapped(StoreDateController::GetHandGunNum(i), num));
                // A larger reserve stays; the reload clamps it to the gun's maximum.
                int held = StoreDateController::GetHandGunBulletNum(i);
                // With the page present, its list entry is unlocked and its reserve is used
                // instead of the stored one.
                if (hands) {
                    ItemGunInfo& g = (*hands)[static_cast<size_t>(i)];
                    g.unlockFlag = true;
                    held = g.gunInfo.restBulletNum;
                }
                // A reserve of 50 becomes 200 and one of 350 stays 350; num raises the gun count
                // but not the bullets.
                StoreDateController::SetHandGunBulletNum(i, std::max(held, kHandGunPackReserve));
                // Stays true once one entry matches the equipped gun, whatever entries follow.
                handTouched |= i == GlobalInf::handgunIndex;
                break;
            }
            case ITEMTYPE::MACHINEGUN: {
                if (!holds(machines, i)) {
                    eng::Log::warn("pack " + std::to_string(index) + ": no machine gun " + std::to_string(i));
                    break;
                }
                StoreDateController::SetMachineGunNum(
                    i, store::addCapped(StoreDateController::GetMachineGunNum(i), num));
                int held = StoreDateController::GetMachineGunBulletNum(i);
                if (machines) {
                    ItemGunInfo& g = (*machines)[static_cast<size_t>(i)];
                    g.unlockFlag = true;
                    held = g.gunInfo.restBulletNum;
                }
                // The same rule with the higher minimum: 120 becomes 500, and 620 stays.
                StoreDateController::SetMachineGunBulletNum(i, std::max(held, kMachineGunPackReserve));
                machineTouched |= i == GlobalInf::machineGunIndex;
                break;
            }
            case ITEMTYPE::CAR: {
                // Vehicles have their own list type, so the range is tested here; as with guns, it
                // is skipped when the page is absent.
                if (car && (i < 0 || static_cast<size_t>(i) >= car->itemCarList.size())) {
                    eng::Log::warn("pack " + std::to_string(index) + ": no vehicle " + std::to_string(i));
                    break;
                }
                StoreDateController::SetCarNum(i, store::addCapped(StoreDateController::GetCarNum(i), num));
                if (car) car->itemCarList[static_cast<size_t>(i)].unlockFlag = true;
                break;
            }
            // One entry grants both kits: a num of 3 gives 3 health kits and 3 tool kits. The sums
            // start from the stored counts and then replace the values in GlobalInf; itemIndex
            // plays no part.
            case ITEMTYPE::HEALTHKIT:
                GlobalInf::healthKitNum = store::addCapped(StoreDateController::GetHealthKitNum(), num);
                StoreDateController::SetHealthKitNum(GlobalInf::healthKitNum);
                GlobalInf::toolKitNum = store::addCapped(StoreDateController::GetToolKitNum(), num);
                StoreDateController::SetToolKitNum(GlobalInf::toolKitNum);
                break;
            default:
                break;  // kinds a pack cannot grant
        }
    }

    // A pack never equips; the equipped gun it touched takes its new reserve into the shared record, which
    // the city would otherwise write back over it.
    if (hand) {
        // Must follow the whole loop, so that the list takes in the reserves just stored before
        // the equipped gun's entry is copied.
        StoreDateController::GetHandGunInfoList(hand->itemHandGunList);
        // The flag is set only for an index that passed holds against this list, which is why
        // handgunIndex can be used without another test.
        if (handTouched)
            HandGunPageController::CopyHandGunInfo(
                hand->itemHandGunList[static_cast<size_t>(GlobalInf::handgunIndex)].gunInfo);
    }
    if (machine) {
        StoreDateController::GetMachineGunInfoList(machine->itemMachineGunList);
        if (machineTouched)
            MachineGunPageController::CopyMachineGunInfo(
                machine->itemMachineGunList[static_cast<size_t>(GlobalInf::machineGunIndex)].gunInfo);
    }
    if (car) StoreDateController::GetCarInfoList(car->itemCarList);

    if (auto* audio = AudioController::instance.get()) audio->play(AudioType::GET_ITEM);
    for (auto& l : lightLabel)
        if (l) l->restart();
    // Left until last, when the stored records and page lists already include the purchase.
    if (hand) hand->CheckHandGunSignal();
    if (machine) machine->CheckMachineGunSignal();
    if (car) car->CheckCarSignal();
    if (auto* s = shop()) s->CheckSignal();
}

ENG_REGISTER(PackPageController)

}  // namespace city
