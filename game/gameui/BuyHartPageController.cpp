/*
 * Shows the hearts and sells them for gold. onCreate hooks up the buttons, and onFrame calls
 * ResetPage about once per real second to redraw the count, fill and countdown from GlobalInf and
 * Platform. Both buy handlers go through Short, which sends the player to the gold page if the
 * gold will not do; otherwise they take the gold, add hearts, store both and redraw. Closing works
 * in either scene by checking which page stack is live.
 */
#include "game/gameui/BuyHartPageController.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/scene/Scenes.h"
#include "engine/ui/SpriteWidget.h"
#include "engine/ui/TapListener.h"
#include "engine/ui/TextWidget.h"
#include "game/foundation/GlobalInf.h"
#include "game/foundation/Platform.h"
#include "game/foundation/StoreDateController.h"
#include "game/gameui/GameSenceBackBtnCtl.h"
#include "game/menu/MenuNodes.h"
#include "game/menu/MenuSenceBackBtnCtl.h"
#include "game/menu/TopLineController.h"

namespace city {

ENG_REGISTER(BuyHartPageController)

void BuyHartPageController::reflect(eng::Reflect<BuyHartPageController>& r) {
    r.field("hartValPic", &BuyHartPageController::hartValPic)
        .field("hartValLabel", &BuyHartPageController::hartValLabel)
        .field("hartTimeCountLabel", &BuyHartPageController::hartTimeCountLabel)
        .field("buyOneBtn", &BuyHartPageController::buyOneBtn)
        .field("buyMaxBtn", &BuyHartPageController::buyMaxBtn)
        .field("backBtn", &BuyHartPageController::backBtn)
        .field("buyOneMoney", &BuyHartPageController::buyOneMoney)
        .field("buyMaxMoney", &BuyHartPageController::buyMaxMoney);
}

void BuyHartPageController::onCreate() {
    if (!instance) instance = this;
    if (auto* b = buyOneBtn.get()) b->onClick.add(this, &BuyHartPageController::OnClickBuyOneBtn);
    if (auto* b = buyMaxBtn.get()) b->onClick.add(this, &BuyHartPageController::OnClickBuyMaxBtn);
    if (auto* b = backBtn.get()) b->onClick.add(this, &BuyHartPageController::OnClickBackBtn);
    // Starts the clock here, so the first frame adds its own length and not all the real time
    // since launch.
    preTime = static_cast<float>(time().realNow());
    ResetPage();
}

void BuyHartPageController::onDestroyed() {
    if (instance.get() == this) instance = nullptr;
}

// The limit grows with the level: 3 hearts at level 0, 5 at level 2.
int BuyHartPageController::MaxHearts() {
    return GlobalInf::gameLevel + 3;
}

// 65 gives "01:05" and a negative value "00:00". The fixed leading 0 gives two-digit minutes only
// while the refill period stays under ten minutes.
std::string BuyHartPageController::ChangeSecToMin(int val) {
    val = std::clamp(val, 0, Platform::HART_COUNT_TIME);
    const int sec = val % 60, min = val / 60;
    return "0" + std::to_string(min) + ":" + (sec < 10 ? "0" : "") + std::to_string(sec);
}

void BuyHartPageController::ResetPage() {
    // Comes before hartCount is read, so a change it makes shows in this same refresh.
    Platform::CountHarts();
    const int maxHearts = MaxHearts();
    const int hearts = std::max(0, GlobalInf::hartCount);
    // 2 hearts of 5 fill 0.4 of the picture; the test for 0 avoids a division by zero.
    if (auto* pic = hartValPic.get())
        pic->setFill(maxHearts > 0 ? static_cast<float>(hearts) / maxHearts : 0.f);
    if (auto* l = hartValLabel.get()) l->setText(std::to_string(hearts) + "/" + std::to_string(maxHearts));
    std::string left = "MAX";
    if (hearts < maxHearts) {
        remainHartTime = Platform::GetRemainHartCountTime();
        left = ChangeSecToMin(remainHartTime);
    }
    if (auto* l = hartTimeCountLabel.get()) l->setText(left);
}

void BuyHartPageController::onFrame() {
    const float now = static_cast<float>(time().realNow());
    countT += now - preTime;
    preTime = now;
    if (countT >= 1.f) {
        // Taking off 1 instead of clearing keeps the fraction, so the ticks do not drift. After a
        // 3.5 s stall the page refreshes on three frames in a row.
        countT -= 1.f;
        ResetPage();
    }
}

// Returns true when the caller must stop, after opening the gold page and noting that hearts were
// the reason. With a price of 3, 3 gold is short and 4 is enough.
bool BuyHartPageController::Short(int price) {
    // The gold must exceed the price.
    if (GlobalInf::gold - price > 0) return false;
    if (TopLineController* bar = TopLineController::instance.get()) bar->OnClickGoldBtn(nullptr);
    GlobalInf::chargeShowType = CHARGESHOWTYPE::BUYHART;
    Platform::OnChargeEvent(static_cast<int>(CHARGESHOWTYPE::BUYHART), 0);
    return true;
}

void BuyHartPageController::OnClickBuyOneBtn(eng::Node*) {
    // At the maximum a heart would be paid for and not given.
    if (GlobalInf::hartCount >= MaxHearts() || buyOneMoney < 0) return;
    if (Short(buyOneMoney)) return;
    GlobalInf::gold -= buyOneMoney;
    StoreDateController::SetGold();
    // A negative count is taken as 0, so a bought heart always leaves at least one.
    GlobalInf::hartCount = std::min(std::max(0, GlobalInf::hartCount) + 1, MaxHearts());
    StoreDateController::SetHartCount(GlobalInf::hartCount);
    ResetPage();
}

// The price is flat: filling up from 4 of 5 costs as much as from 0.
void BuyHartPageController::OnClickBuyMaxBtn(eng::Node*) {
    if (GlobalInf::hartCount >= MaxHearts() || buyMaxMoney < 0) return;
    if (Short(buyMaxMoney)) return;
    GlobalInf::gold -= buyMaxMoney;
    StoreDateController::SetGold();
    GlobalInf::hartCount = MaxHearts();
    StoreDateController::SetHartCount(GlobalInf::hartCount);
    ResetPage();
}

void BuyHartPageController::OnClickBackBtn(eng::Node*) {
    // The page is destroyed later, so a second tap can still arrive; without this test it would
    // pop another page off the stack.
    if (node()->destroyPending()) return;
    if (auto* stack = MenuSenceBackBtnCtl::instance.get()) stack->PopMenuUIState();
    if (auto* stack = GameSenceBackBtnCtl::instance.get()) stack->PopGameUIState();
    world().destroyLater(node());
    if (auto* bar = TopLineController::instance.get()) {
        // In the menu the bar slides away with its clip; in the city it is simply switched off.
        if (MenuSenceBackBtnCtl::instance)
            menu::playClip(bar->topLineObj.get(), "topLineExit");
        else if (GameSenceBackBtnCtl::instance)
            bar->node()->setOwnActive(false);
    }
    if (auto* scenes = engine().get<eng::Scenes>()) scenes->releaseUnused();
}

}  // namespace city
