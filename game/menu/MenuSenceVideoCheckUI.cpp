/*
 * Shows what a watched video earned and pays it out when the button is clicked. Reset stores the
 * kind of video in cashFlag and draws the matching picture, amount and button. OnClickOKBtn works
 * the reward out again from cashFlag and GlobalInf::goldVideoCount, stores it, refreshes the top
 * bar's ad buttons and removes the dialog. GlobalInf::videoAdsFlag stays set from onStart until
 * that click.
 */
#include "game/menu/MenuSenceVideoCheckUI.h"

#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/scene/Scenes.h"
#include "engine/ui/SpriteWidget.h"
#include "engine/ui/TapListener.h"
#include "engine/ui/TextWidget.h"
#include "game/foundation/GlobalInf.h"
#include "game/foundation/Platform.h"
#include "game/foundation/StoreDateController.h"
#include "game/menu/MenuNodes.h"
#include "game/menu/TopLineController.h"

namespace city {

namespace {
constexpr int kGoldVideosPerDay = 5;
}

void MenuSenceVideoCheckUI::reflect(eng::Reflect<MenuSenceVideoCheckUI>& r) {
    r.field("okBtn", &MenuSenceVideoCheckUI::okBtn)
        .field("okBtnSprite", &MenuSenceVideoCheckUI::okBtnSprite)
        .field("pic", &MenuSenceVideoCheckUI::pic)
        .field("number", &MenuSenceVideoCheckUI::number)
        .field("cashFlag", &MenuSenceVideoCheckUI::cashFlag);
}

void MenuSenceVideoCheckUI::onStart() {
    if (auto* b = okBtn.get()) b->onClick.add(this, &MenuSenceVideoCheckUI::OnClickOKBtn);
    GlobalInf::videoAdsFlag = true;
}

void MenuSenceVideoCheckUI::Reset(bool cash) {
    cashFlag = cash;
    // OnClickOKBtn repeats this test when it pays, so both must change together or the dialog
    // would promise a different reward.
    const bool gold = !cash && GlobalInf::goldVideoCount < kGoldVideosPerDay;
    if (auto* p = pic.get()) {
        p->setSprite(gold ? "jinbi1" : "meiyuan2");
        p->setSize(108, gold ? 60 : 66);
    }
    if (auto* n = number.get()) n->setText(gold ? "X1" : "X100");
    if (auto* s = okBtnSprite.get()) s->setSprite(gold ? "upgrate" : "play");
}

void MenuSenceVideoCheckUI::OnClickOKBtn(eng::Node*) {
    if (node()->destroyPending()) return;  // one payment per dialog
    GlobalInf::videoAdsFlag = false;
    if (cashFlag) {
        GlobalInf::cash += 100;
        StoreDateController::SetCash();
    } else {
        if (GlobalInf::goldVideoCount < kGoldVideosPerDay) {
            GlobalInf::gold += 1;
            StoreDateController::SetGold();
        } else {
            GlobalInf::cash += 100;
            StoreDateController::SetCash();
        }
        // Counted after the payment, and for cash fallbacks too: a count of 4 still pays gold and
        // becomes 5, so the next gold video pays 100 cash.
        GlobalInf::goldVideoCount += 1;
        StoreDateController::SetGoldVideoCount();
    }
    Platform::CheckAdsCanShow();
    // The button to refresh is chosen by the global cashVideoFlag, not by this dialog's cashFlag.
    if (auto* bar = TopLineController::instance.get())
        GlobalInf::cashVideoFlag ? bar->CheckCashAdsBtn() : bar->CheckAdsBtn();
    // Hidden at once, because destroyLater leaves the node in place for now.
    menu::setActive(node(), false);
    world().destroyLater(node());
    if (auto* scenes = engine().get<eng::Scenes>()) scenes->releaseUnused();
}

ENG_REGISTER(MenuSenceVideoCheckUI)

}  // namespace city
