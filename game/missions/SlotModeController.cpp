/*
 * Runs a visit to a slot machine in the city: it swaps the HUD for the slot page, charges bets,
 * pays wins and restores the scene on leaving. Input comes from the page's tap listeners and from
 * a ray cast at the machine's own buttons, and both routes end in Bet, PlaySLot or Leave. PlaySLot
 * takes the stake held in betPrise and starts the reels; the machine's playDone signal later
 * brings control to WinPrise. Meanwhile the machine's playingFlag holds off bets, spins and the
 * back button. The slot reference must be set before Reset, and Exit undoes what Reset set up.
 */
#include "game/missions/SlotModeController.h"

#include "engine/anim/ClipPlayer.h"
#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/MeshDraw.h"
#include "engine/render/RigDraw.h"
#include "engine/render/View.h"
#include "engine/ui/SpriteWidget.h"
#include "engine/ui/TapListener.h"
#include "game/city/GameController.h"
#include "game/city/StartLabelPool.h"
#include "game/foundation/GlobalInf.h"
#include "game/foundation/Platform.h"
#include "game/foundation/StoreDateController.h"
#include "game/gameui/CityPages.h"
#include "game/gameui/GameSenceBackBtnCtl.h"
#include "game/gameui/GameUIController.h"
#include "game/gameui/SlotController.h"
#include "game/gameui/SlotUIController.h"
#include "game/menu/RechargeController.h"
#include "game/menu/TopLineController.h"
#include "game/player/CamChangeRoot.h"
#include "game/player/CarManage.h"
#include "game/player/GunCtl.h"
#include "game/player/PlayerController.h"
#include "game/player/VechicleController.h"

namespace city {

ENG_REGISTER(SlotModeController)

namespace {
// Does nothing for a null node or one without a ClipPlayer, so callers can pass a machine part
// that may be unset.
void Anima(eng::Node* n, const char* clip) {
    if (!n) return;
    if (eng::ClipPlayer* p = n->findBelow<eng::ClipPlayer>(true)) p->play(clip);
}
// Switches the component on the root and then, by recursion, on its descendants, while the nodes
// themselves stay active. A null root is ignored.
template <class T>
void Enable(eng::Node* root, bool on) {
    if (!root) return;
    if (T* c = root->find<T>()) c->setEnabled(on);
    for (int i = 0; i < root->childCount(); ++i) Enable<T>(root->child(i), on);
}
}  // namespace

// PlaySLot is registered under the same string that after, hasPending and cancelAfter use for the
// lever's timer, so a rename must cover them all.
void SlotModeController::reflect(eng::Reflect<SlotModeController>& r) {
    r.field("cam", &SlotModeController::cam)
        .field("slotActiveObj", &SlotModeController::slotActiveObj)
        .field("miniMap", &SlotModeController::miniMap)
        .field("hitLayer", &SlotModeController::hitLayer)
        .field("slotBackBtn", &SlotModeController::slotBackBtn)
        .field("slotUIRoot", &SlotModeController::slotUIRoot)
        .field("betPriseArray", &SlotModeController::betPriseArray)
        .field("winPriseArray", &SlotModeController::winPriseArray)
        .field("betLinePos", &SlotModeController::betLinePos)
        .field("priseLinePos", &SlotModeController::priseLinePos)
        .method("PlaySLot", &SlotModeController::PlaySLot);
}

// No machine counts as not spinning, so the back button still works on a visit without one; code
// that goes on to use the machine needs its own null test.
bool SlotModeController::Spinning() const {
    const SlotController* s = slot.get();
    return s && s->playingFlag;
}

// Hides the player by switching drawing off, so his node stays active where it stands. The weapon
// is drawn by MeshDraw, not RigDraw, and so is switched separately; curState picks which gun, and
// in other states there is none to switch.
void SlotModeController::ShowPlayer(bool on) {
    PlayerController* p = PlayerController::instance.get();
    if (!p) return;
    Enable<eng::RigDraw>(p->node(), on);
    GunCtl* held = p->curState == PLAYERSTATE::MACHINEGUN ? p->machineGun.get()
                   : p->curState == PLAYERSTATE::HANDGUN  ? p->gun.get()
                                                          : nullptr;
    if (held) Enable<eng::MeshDraw>(held->node(), on);
}

void SlotModeController::Reset(int index) {
    (void)index;
    SlotController* machine = slot.get();
    if (!machine) {
        // Nothing to play: the mode stays until the back key or button leaves it.
        eng::Log::warn("SlotModeController: no machine for this visit; its steps are skipped");
        return;
    }
    GameUIController* ui = GameUIController::instance.get();
    if (CamChangeRoot* c = cam.get()) c->StartChange(machine->camPos.get(), kCamTime);
    if (eng::Node* root = ui ? ui->rootContainner.get() : nullptr) {
        // Every HUD element stays hidden under the root shown again alone.
        root->setActiveTree(false);
        root->setOwnActive(true);
    }
    if (eng::Node* label = machine->slotActiveObj.get()) label->setOwnActive(false);
    ShowPlayer(false);
    if (eng::Node* m = miniMap.get()) m->setOwnActive(false);
    machine->playDone.add(this, &SlotModeController::WinPrise);
    // Exit detaches from this remembered machine, not from slot, which may refer to another one by
    // then. PlaySLot compares the two as well, so a stake is charged only on a machine whose
    // result WinPrise will hear.
    hooked_ = machine;
    if (TopLineController* bar = TopLineController::instance.get()) {
        bar->node()->setActiveTree(true);
        bar->checkPageFlag = false;
    }
    eng::Node* page = CityPages::Open(world(), kPagePath, slotUIRoot.get());
    slotUIController = page ? page->find<SlotUIController>() : nullptr;
    if (SlotUIController* p = slotUIController.get()) {
        page->setLocalPos(eng::vec3(0.f));
        page->setLocalScale(eng::vec3(1.f));
        priseLine = p->priseLine;
        if (priseLine) priseLine->setOwnActive(false);
        betLine = p->betLine ? p->betLine->node() : nullptr;
        auto bind = [&](const eng::Ref<eng::TapListener>& b, void (SlotModeController::*fn)(eng::Node*)) {
            if (eng::TapListener* t = b.get()) t->onClick.add(this, fn);
        };
        bind(p->backBtn, &SlotModeController::OnClickSlotBackBtn);
        bind(p->betBtn1, &SlotModeController::OnClickBetBtn1);
        bind(p->betBtn2, &SlotModeController::OnClickBetBtn2);
        bind(p->betBtn3, &SlotModeController::OnClickBetBtn3);
        bind(p->playBtn, &SlotModeController::OnClickPlayBtn);
    }
    // Comes after slotUIController is set, so that the page marks the first row together with the
    // stake put in betPrise.
    SetBetLine(0);
    currentIncomeVal = 0;
}

// An index outside betPriseArray keeps the previous stake, though the page still receives the
// index. The win line of the last spin is hidden as soon as a row is chosen.
void SlotModeController::SetBetLine(int lineIndex) {
    if (lineIndex >= 0 && lineIndex < static_cast<int>(betPriseArray.size()))
        betPrise = betPriseArray[static_cast<size_t>(lineIndex)];
    if (SlotUIController* p = slotUIController.get()) p->SetBetLine(lineIndex);
    if (eng::Node* l = priseLine.get()) l->setOwnActive(false);
}

void SlotModeController::SetWinPriseLine(int lineIndex) {
    if (SlotUIController* p = slotUIController.get()) p->SetWinPriseLine(lineIndex);
}

// Page buttons and machine buttons both land here with rows 0 to 2, so the machine's button moves
// for either kind of tap. Refusing while the reels spin keeps betPrise at the stake already
// charged, which WinPrise multiplies.
void SlotModeController::Bet(int row, eng::Node* machineBtn) {
    if (Spinning()) return;
    Anima(machineBtn, "slotBtn");
    SetBetLine(row);
}

void SlotModeController::OnClickBetBtn1(eng::Node*) {
    if (SlotController* s = slot.get()) Bet(0, s->betOneBtn.get());
}
void SlotModeController::OnClickBetBtn2(eng::Node*) {
    if (SlotController* s = slot.get()) Bet(1, s->betFiveBtn.get());
}
void SlotModeController::OnClickBetBtn3(eng::Node*) {
    if (SlotController* s = slot.get()) Bet(2, s->betTenBtn.get());
}

void SlotModeController::OnClickPlayBtn(eng::Node*) {
    if (!Spinning()) PlaySLot();
}

void SlotModeController::PlaySLot() {
    SlotController* machine = slot.get();
    // A pull already spinning, a lever spin still pending, or a machine left behind takes no bet.
    if (!machine || machine->playingFlag || hasPending("PlaySLot") || hooked_.get() != machine) return;
    GameController* gc = GameController::instance.get();
    if (!gc || gc->curMode.get() != this) return;
    TopLineController* bar = TopLineController::instance.get();
    // The stake may use up the cash exactly: 100 in hand covers a bet of 100, while 99 leads to
    // the bar's cash button handler and charges nothing.
    if (GlobalInf::cash - betPrise < 0) {
        if (bar) bar->OnClickCashBtn(nullptr);
        GlobalInf::chargeShowType = CHARGESHOWTYPE::SLOT;
        Platform::OnChargeEvent(static_cast<int>(CHARGESHOWTYPE::SLOT), 0);
        return;
    }
    if (bar && (bar->rechargeCashObj || bar->rechargeGoldObj)) return;
    Anima(machine->slotBar.get(), "SlotBarAnima");
    currentIncomeVal -= betPrise;
    // SetCash takes no amount, so it is called after GlobalInf::cash holds the new value; WinPrise
    // keeps the same order.
    GlobalInf::cash -= betPrise;
    StoreDateController::SetCash();
    GlobalInf::totalCashSpent += betPrise;
    StoreDateController::SetTotalCashSpent();
    if (eng::Node* l = priseLine.get()) l->setOwnActive(false);
    machine->Play();
}

// Hears losing spins too, hence the winFlag test. The cast drops fractions: a stake of 5 at
// multiplier 2.5 pays 12, not 12.5. PlaySLot had already subtracted the stake, so that spin moves
// currentIncomeVal by -5 + 12 = 7.
void SlotModeController::WinPrise() {
    SlotController* machine = slot.get();
    if (!machine || !machine->winFlag) return;
    const int i = machine->winIndex;
    if (i < 0 || i >= static_cast<int>(winPriseArray.size())) return;
    SetWinPriseLine(i);
    const int win = static_cast<int>(winPriseArray[static_cast<size_t>(i)] * static_cast<float>(betPrise));
    currentIncomeVal += win;
    GlobalInf::cash += win;
    GlobalInf::totalCashEarned += win;
    StoreDateController::SetTotalCashEarned(GlobalInf::totalCashEarned);
    StoreDateController::SetCash();
}

// Cash is settled spin by spin, so cashing out on the machine and going back on the page are the
// same act, with nothing left to pay.
void SlotModeController::Leave() {
    if (GameController* gc = GameController::instance.get()) gc->ChangeMode(GAMEMODE::NORMAL, 0);
    if (GameSenceBackBtnCtl* back = GameSenceBackBtnCtl::instance.get()) back->PopGameUIState();
}

// Parts are matched by node name, not by identity, so a collider works only if its node carries
// the name of the machine's part. The first match wins, and an unknown name does nothing.
void SlotModeController::OnMachineTouched(const std::string& name) {
    SlotController* m = slot.get();
    if (!m || Spinning()) return;
    auto is = [&](const eng::Ref<eng::Node>& n) { return n && n->name() == name; };
    if (is(m->moreGameBtn)) {
        Anima(m->moreGameBtn.get(), "slotBtn");
        Platform::showMoreGames();
    } else if (is(m->betOneBtn)) {
        Bet(0, m->betOneBtn.get());
    } else if (is(m->betFiveBtn)) {
        Bet(1, m->betFiveBtn.get());
    } else if (is(m->betTenBtn)) {
        Bet(2, m->betTenBtn.get());
    } else if (is(m->cashOutBtn)) {
        Anima(m->cashOutBtn.get(), "slotBtn");
        Leave();
    } else if (is(m->slotBar)) {
        // One pull, one spin: a second tap while the first waits its delay is the same pull.
        if (!hasPending("PlaySLot")) after("PlaySLot", kLeverDelay);
    }
}

// Reacts only on the frame the first touch begins, so holding or dragging does not repeat a tap
// and further fingers are ignored.
void SlotModeController::MyUpdate() {
    const eng::Input* in = engine().get<eng::Input>();
    if (!in || in->touchCount() == 0 || in->touch(0).phase != eng::TouchPhase::Began) return;
    eng::View* view = eng::View::primary();
    eng::PhysicsWorld* physics = engine().get<eng::PhysicsWorld>();
    if (!view || !physics) return;
    const eng::ViewRay ray = view->rayFromPixel(in->touch(0).pos);
    if (!physics->castRay(ray.origin, ray.dir, kTouchReach, hitLayer, false, &hitRay)) return;
    if (const eng::Node* hit = hitRay.node.get()) OnMachineTouched(hit->name());
}

void SlotModeController::OnClickSlotBackBtn(eng::Node* clicked) {
    (void)clicked;
    if (Spinning()) return;
    Leave();
}

void SlotModeController::Exit() {
    GameModeController::Exit();
    // A lever pull still waiting out its 0.15 s would otherwise call PlaySLot after the visit has
    // ended.
    cancelAfter("PlaySLot");
    if (CamChangeRoot* c = cam.get()) c->StartChange(c->preRoot.get(), kCamTime);
    if (GameUIController* ui = GameUIController::instance.get()) ui->InitUI();
    if (SlotController* machine = hooked_.get()) {
        // Unhooked before the machine returns to its pool, so that a later spin on it cannot pay
        // out through this visit.
        machine->playDone.remove(this, &SlotModeController::WinPrise);
        if (StartLabelPool* pool = StartLabelPool::instance.get()) pool->RecycleSlot(machine);
    }
    hooked_ = nullptr;
    ShowPlayer(true);
    if (eng::Node* m = miniMap.get()) m->setOwnActive(true);
    if (TopLineController* bar = TopLineController::instance.get()) bar->node()->setActiveTree(false);
    // The page belongs to this visit and goes with its listeners. Its destruction is deferred, so
    // the reference is cleared at once to keep later calls off it.
    if (SlotUIController* p = slotUIController.get()) world().destroyLater(p->node());
    slotUIController = nullptr;
    // Entry 133: no car, nothing to reset.
    if (VechicleController* car = CarManage::instance ? CarManage::instance->playerCar.get() : nullptr)
        car->ResetPlayerCar();
    else
        eng::Log::debug("SlotModeController: no own car to reset");
}

}  // namespace city
