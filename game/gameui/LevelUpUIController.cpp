/*
 * Closes the popup from its OK button, which onCreate wires to the click handler. The handler
 * first gives back what the popup held, namely the UI state, the controller's flag and the result
 * page's input, and only then queues its own node for destruction.
 */
#include "game/gameui/LevelUpUIController.h"

#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/scene/Scenes.h"
#include "engine/ui/TapListener.h"
#include "game/city/Controller.h"
#include "game/gameui/GameSenceBackBtnCtl.h"
#include "game/gameui/GameUIController.h"
#include "game/gameui/TaskEndUIController.h"

namespace city {

ENG_REGISTER(LevelUpUIController)

void LevelUpUIController::reflect(eng::Reflect<LevelUpUIController>& r) {
    r.field("okBtn", &LevelUpUIController::okBtn);
}

void LevelUpUIController::onCreate() {
    if (auto* b = okBtn.get()) b->onClick.add(this, &LevelUpUIController::OnClickOKBtn);
}

void LevelUpUIController::OnClickOKBtn(eng::Node*) {
    // The popup goes at the end of the frame: a second OK in the same frame does nothing.
    if (node()->destroyPending()) return;
    // The pop must run once per popup: a second one would take off the state beneath, so the
    // pending check has to stay ahead of it.
    if (GameSenceBackBtnCtl* s = GameSenceBackBtnCtl::instance.get()) s->PopGameUIState();
    if (Controller* c = Controller::instance.get()) c->levelUpFlag = false;
    GameUIController* hud = GameUIController::instance.get();
    if (TaskEndUIController* result = hud ? hud->taskEndUIControllor.get() : nullptr)
        result->enableBtn = true;
    world().destroyLater(node());
    if (auto* scenes = engine().get<eng::Scenes>()) scenes->releaseUnused();
}

}  // namespace city
