/*
 * Holds the rating page from its creation to its removal. Creation pushes the RATE state, and
 * OnClickCloseBtn, which the OK button also ends in, pops it, destroys the page and sets the time
 * scale to 1. Both buttons do nothing until enablaBtnFlag is set from outside the class.
 */
#include "game/gameui/RatePageController.h"

#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/scene/Scenes.h"
#include "engine/ui/TapListener.h"
#include "game/foundation/Platform.h"
#include "game/gameui/GameSenceBackBtnCtl.h"

namespace city {

ENG_REGISTER(RatePageController)

void RatePageController::reflect(eng::Reflect<RatePageController>& r) {
    r.field("closeBtn", &RatePageController::closeBtn).field("okBtn", &RatePageController::okBtn);
}

void RatePageController::onCreate() {
    // The first page keeps the instance; a later one does not replace it, which is why clearing it
    // elsewhere compares with this.
    if (!instance) instance = this;
    if (auto* b = closeBtn.get()) b->onClick.add(this, &RatePageController::OnClickCloseBtn);
    if (auto* b = okBtn.get()) b->onClick.add(this, &RatePageController::OnClickOKBtn);
    if (GameSenceBackBtnCtl* s = GameSenceBackBtnCtl::instance.get()) s->ChangeGameUIState(GAMEUISTATE::RATE);
    enablaBtnFlag = false;
}

void RatePageController::onDestroyed() {
    if (instance.get() == this) instance = nullptr;
}

void RatePageController::OnClickOKBtn(eng::Node* clicked) {
    if (!enablaBtnFlag) return;
    Platform::rating();
    OnClickCloseBtn(clicked);
}

void RatePageController::OnClickCloseBtn(eng::Node*) {
    // Destruction is deferred, so a second tap could still arrive; the pending check keeps it from
    // popping another UI state.
    if (!enablaBtnFlag || node()->destroyPending()) return;
    if (GameSenceBackBtnCtl* s = GameSenceBackBtnCtl::instance.get()) s->PopGameUIState();
    if (instance.get() == this) instance = nullptr;
    world().destroyLater(node());
    if (auto* scenes = engine().get<eng::Scenes>()) scenes->releaseUnused();
    time().setScale(1.f);
}

}  // namespace city
