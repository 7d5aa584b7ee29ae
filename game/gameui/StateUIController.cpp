/*
 * Binds the background sprite and the text to their scene field names and has no behaviour of its
 * own.
 */
#include "game/gameui/StateUIController.h"

#include "engine/core/Fields.h"
#include "engine/ui/SpriteWidget.h"
#include "engine/ui/TextWidget.h"

namespace city {

ENG_REGISTER(StateUIController)

void StateUIController::reflect(eng::Reflect<StateUIController>& r) {
    r.field("backPic", &StateUIController::backPic).field("label", &StateUIController::label);
}

}  // namespace city
