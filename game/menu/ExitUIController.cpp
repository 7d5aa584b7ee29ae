/*
 * Runs the quit dialog: it wires three buttons, sets them in a row and moves the row and the
 * caption apart to make room for an advertisement. While the component lives, a global hook lets
 * other code ask for a new layout; creation fills the hook and destruction empties it. Enabling
 * and disabling the component shows and hides a separate dialog node.
 */
#include "game/menu/ExitUIController.h"

#include "engine/core/Node.h"
#include "engine/ui/TapListener.h"
#include "game/foundation/FoundationHooks.h"
#include "game/foundation/GlobalDefine.h"
#include "game/foundation/Platform.h"
#include "game/menu/MenuNodes.h"
#include "game/menu/MenuSenceController.h"

namespace city {

void ExitUIController::reflect(eng::Reflect<ExitUIController>& r) {
    r.field("exitUIObj", &ExitUIController::exitUIObj)
        .field("okBtn", &ExitUIController::okBtn)
        .field("cancelBtn", &ExitUIController::cancelBtn)
        .field("moreGamesBtn", &ExitUIController::moreGamesBtn)
        .field("topLabel", &ExitUIController::topLabel);
}

void ExitUIController::onCreate() {
    if (auto* b = okBtn.get()) b->onClick.add(this, &ExitUIController::OnClickOKBtn);
    if (auto* b = cancelBtn.get()) b->onClick.add(this, &ExitUIController::OnClickCancelBtn);
    if (auto* b = moreGamesBtn.get()) b->onClick.add(this, &ExitUIController::OnClickMoreGamesBtn);
    // The interstitial closing while the dialog shows lays it out again without the advertisement.
    FoundationHooks::resetExitDialog = [h = eng::Ref<ExitUIController>(this)](bool showAd) {
        // The hook holds a reference instead of a bare pointer, so a call that finds no dialog
        // does nothing.
        if (auto* d = h.get()) d->Reset(showAd);
    };
}

void ExitUIController::onDestroyed() {
    FoundationHooks::resetExitDialog = nullptr;
}

void ExitUIController::onEnabled() {
    menu::setActive(exitUIObj, true);
}

void ExitUIController::onDisabled() {
    menu::setActive(exitUIObj, false);
}

void ExitUIController::Reset(bool showADFlag) {
    // If the ratio width were 800, OK would stand at -160 and Cancel at 160, with the third button
    // between them at 0.
    const float w = 0.2f * GlobalDefine::screenRatioWidth;
    // With the advertisement the row is at -200 and the caption at 170, 370 units apart; without
    // it they are at -50 and 50, 100 apart.
    const float y = showADFlag ? -200.f : -50.f;
    if (showADFlag) Platform::showFullScreenSmallExit();
    if (auto* b = okBtn.get()) b->node()->setLocalPos({-w, y, 0.f});
    if (auto* b = cancelBtn.get()) b->node()->setLocalPos({w, y, 0.f});
    if (auto* b = moreGamesBtn.get()) b->node()->setLocalPos({0.f, y, 0.f});
    menu::setLocalPos(topLabel.get(), {0.f, showADFlag ? 170.f : 50.f, 0.f});
}

void ExitUIController::OnClickOKBtn(eng::Node*) {
    // Set before quitting, since code after quitGame cannot be counted on to run.
    Platform::SetNotification();
    Platform::quitGame();
}

void ExitUIController::OnClickCancelBtn(eng::Node*) {
    // Closing goes through the menu root, not through this component; without a root the tap does
    // nothing.
    if (auto* root = MenuSenceController::instance.get()) root->OnDisableExitUI();
}

void ExitUIController::OnClickMoreGamesBtn(eng::Node*) {
    Platform::showMoreGames();
}

ENG_REGISTER(ExitUIController)

}  // namespace city
