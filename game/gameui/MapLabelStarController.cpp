#include "game/gameui/MapLabelStarController.h"

#include "engine/core/Fields.h"

namespace city {

ENG_REGISTER(MapLabelStarController)

void MapLabelStarController::onCreate() {
    if (!instance) instance = this;
}

void MapLabelStarController::onDestroyed() {
    if (instance.get() == this) instance = nullptr;
}

void MapLabelStarController::reflect(eng::Reflect<MapLabelStarController>& r) {
    (void)r;
}

void MapLabelStarController::DisableStars() {
    // placeholder: hides the label's star and back sprites.
    starsShown = false;
}

}  // namespace city
