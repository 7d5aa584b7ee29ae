/*
 * Lets the player preview, buy and wear outfits. Centring a list item or tapping its button leads
 * to SetCloth, which puts the outfit's texture on the model and sets the buy button to match. The
 * previewed index is kept here while the worn one lives in GlobalInf, and they differ until the
 * buy button equips or buys. One index addresses the items, buttons, textures, prices, currency
 * flags and owned flags, so those lists must share the same order.
 */
#include "game/menu/CharacterPageController.h"

#include "engine/core/Node.h"
#include "engine/render/Shading.h"
#include "engine/render/Texture.h"
#include "engine/ui/CentreOnChild.h"
#include "engine/ui/SpriteWidget.h"
#include "engine/ui/TapListener.h"
#include "engine/ui/TextWidget.h"
#include "game/foundation/AudioController.h"
#include "game/foundation/GlobalDefine.h"
#include "game/foundation/GlobalInf.h"
#include "game/foundation/Platform.h"
#include "game/foundation/StoreDateController.h"
#include "game/menu/ClothItem.h"
#include "game/menu/StoreWidgets.h"
#include "game/menu/TopLineController.h"

namespace city {

namespace {
// Checks the index against the number of outfits, not the length of a particular list, so lists
// filled from data still need their own bounds check.
bool isOutfit(int i) {
    return i >= 0 && i < CharacterPageController::kOutfits;
}
}  // namespace

void CharacterPageController::reflect(eng::Reflect<CharacterPageController>& r) {
    r.field("playerMat", &CharacterPageController::playerMat)
        .field("clothPic", &CharacterPageController::clothPic)
        .field("clothPrise", &CharacterPageController::clothPrise)
        .field("goldFlag", &CharacterPageController::goldFlag)
        .field("clothItems", &CharacterPageController::clothItems)
        .field("clothBtn", &CharacterPageController::clothBtn)
        .field("centerOnChild", &CharacterPageController::centerOnChild)
        .field("buyBtn", &CharacterPageController::buyBtn)
        .field("buySprite", &CharacterPageController::buySprite)
        .field("buyBtnLabel", &CharacterPageController::buyBtnLabel)
        .field("buyPic", &CharacterPageController::buyPic)
        .field("centerObj", &CharacterPageController::centerObj)
        .field("scrollView", &CharacterPageController::scrollView);
}

void CharacterPageController::InitClothData() {
    buyFlag = StoreDateController::GetClothBuyFlag();
    // A shorter saved list is padded with unowned outfits and a longer one is cut. It must precede
    // the write below, which needs element 0 to exist.
    buyFlag.resize(kOutfits, 0);
    // The first outfit is owned from the start, whatever a damaged save says.
    buyFlag[0] = 1;
}

void CharacterPageController::onStart() {
    if (bound_) return;
    bound_ = true;
    for (auto& b : clothBtn)
        if (b) b->onClick.set(this, &CharacterPageController::OnClickClothBtn);
    if (auto* b = buyBtn.get()) b->onClick.set(this, &CharacterPageController::OnClickBuyBtn);
    // The list's "centred on" notification chooses the outfit shown.
    if (auto* c = centerOnChild.get()) c->onCentre.set([this](eng::Node* n) { SetCloth(n); });
}

void CharacterPageController::onEnabled() {
    CharacterPageRoot::onEnabled();
    // Positioning is put off to the next onFrame, which centres the list on the worn outfit at
    // each opening.
    initPosFlag = true;
}

void CharacterPageController::onDisabled() {
    CharacterPageRoot::onDisabled();
    // A preview ends with the page: the worn outfit goes back on the model.
    if (curClothIndex != GlobalInf::clothIndex) ShowTexture(GlobalInf::clothIndex);
}

// Does its work once per request and returns at once on other frames.
void CharacterPageController::onFrame() {
    if (!initPosFlag) return;
    initPosFlag = false;
    const int worn = GlobalInf::clothIndex;
    if (auto* c = centerOnChild.get())
        if (isOutfit(worn) && static_cast<size_t>(worn) < clothItems.size() &&
            clothItems[static_cast<size_t>(worn)])
            c->centreOn(clothItems[static_cast<size_t>(worn)]->node());
    // Runs even when the list has no item to centre on, so the model and the button still show the
    // worn outfit.
    SetCloth(worn);
}

void CharacterPageController::OnInit() {
    initPosFlag = true;
}

// An index outside the texture list leaves the model as it is, while an empty entry within it
// clears the texture.
void CharacterPageController::ShowTexture(int index) {
    auto* mat = playerMat.get();
    if (!mat || index < 0 || static_cast<size_t>(index) >= clothPic.size()) return;
    eng::Texture* t = clothPic[static_cast<size_t>(index)].get();
    mat->setTexture(t ? t->shared_from_this() : nullptr);
}

// Preview only: nothing is saved and the worn index stays. An index out of range keeps the earlier
// selection, which is what OnClickBuyBtn acts on.
void CharacterPageController::SetCloth(int index) {
    if (!isOutfit(index)) return;
    curClothIndex = index;
    ShowTexture(index);
    ResetBtn(index);
}

// Finds the outfit by comparing nodes; a null node or one outside the list changes nothing.
void CharacterPageController::SetCloth(eng::Node* obj) {
    for (size_t i = 0; i < clothItems.size(); ++i)
        if (obj && clothItems[i] && clothItems[i]->node() == obj) {
            SetCloth(static_cast<int>(i));
            return;
        }
}

void CharacterPageController::OnClickClothBtn(eng::Node* clicked) {
    for (size_t i = 0; i < clothBtn.size(); ++i)
        if (clicked && clothBtn[i] && clothBtn[i]->node() == clicked) {
            SetCloth(static_cast<int>(i));
            return;
        }
}

// Three looks: worn, owned but not worn, and for sale. Ownership and the worn index must be
// updated before the call, since both are read here.
void CharacterPageController::ResetBtn(int i) {
    if (!isOutfit(i)) return;
    if (store::at(buyFlag, i) == 1) {
        store::show(buyPic, false);
        const bool worn = i == GlobalInf::clothIndex;
        if (auto* s = buySprite.get()) s->setSprite(worn ? "huidu" : "equip");
        store::text(buyBtnLabel, worn ? "EQUIPED" : "EQUIP");
        store::place(buyBtnLabel, eng::vec3(0.f));
    } else {
        store::show(buyPic, true);
        const bool gold = store::at(goldFlag, i) != 0;
        if (auto* s = buySprite.get()) s->setSprite(gold ? "upgrate" : "play");
        if (auto* p = buyPic.get()) p->setSprite(gold ? "G" : "$");
        store::text(buyBtnLabel, std::to_string(store::at(clothPrise, i)));
        // The label moves right to make room for the currency icon, by 15 units scaled to the
        // screen width; the owned branch puts it back to zero.
        store::place(buyBtnLabel, {15.f * GlobalDefine::screenWidthFit, 0.f, 0.f});
    }
}

// Sets the running value and the saved one together. The texture isn't touched because the outfit
// being worn is the one already previewed.
void CharacterPageController::Wear(int i) {
    GlobalInf::clothIndex = i;
    StoreDateController::SetClothIndex(i);
}

void CharacterPageController::OnClickBuyBtn(eng::Node*) {
    const int i = curClothIndex;
    if (!isOutfit(i)) return;
    AudioController* audio = AudioController::instance.get();
    // An owned outfit is put on without payment, and the method ends before the wallet is looked
    // at.
    if (store::at(buyFlag, i) == 1) {
        Wear(i);
        ResetBtn(i);
        if (audio) audio->play(AudioType::UPGRADE);
        return;
    }
    const bool gold = store::at(goldFlag, i) != 0;
    const int price = store::at(clothPrise, i);
    // A reference, so the subtraction below changes the global balance itself.
    int& wallet = gold ? GlobalInf::gold : GlobalInf::cash;
    // A balance equal to the price is enough: 500 buys an outfit at 500 and leaves 0, while 499
    // opens the top bar's page for that currency and nothing is bought.
    if (wallet < price) {
        if (auto* bar = TopLineController::instance.get()) {
            if (gold)
                bar->OnClickGoldBtn(nullptr);
            else
                bar->OnClickCashBtn(nullptr);
        }
        GlobalInf::chargeShowType = CHARGESHOWTYPE::CLOTH;
        Platform::OnChargeEvent(static_cast<int>(CHARGESHOWTYPE::CLOTH), 0);
        return;
    }
    wallet -= price;
    if (gold) {
        StoreDateController::SetGold();
    } else {
        StoreDateController::SetCash();
        // Cash purchases add to the running total; gold ones don't.
        GlobalInf::totalCashSpent = store::addCapped(GlobalInf::totalCashSpent, price);
        StoreDateController::SetTotalCashSpent();
    }
    // Gives the list its full length before the indexed write, in case it is shorter when the
    // purchase is made.
    buyFlag.resize(kOutfits, 0);
    buyFlag[static_cast<size_t>(i)] = 1;
    StoreDateController::SetClothBuyFlag(buyFlag);
    // A bought outfit is worn at once. This comes before ResetBtn so that the button changes
    // straight from the price to the worn look.
    Wear(i);
    ResetBtn(i);
    if (audio) audio->play(AudioType::GET_ITEM);
    Platform::flurryEvent_onEquipmentClothPurchase(i);
}

ENG_REGISTER(CharacterPageController)

}  // namespace city
