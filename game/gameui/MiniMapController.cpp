#include "game/gameui/MiniMapController.h"

#include "engine/core/Fields.h"

namespace city {

ENG_REGISTER(MiniMapController)

void MiniMapController::onCreate() {
    if (!instance) instance = this;
}

void MiniMapController::onDestroyed() {
    if (instance.get() == this) instance = nullptr;
}

void MiniMapController::reflect(eng::Reflect<MiniMapController>& r) {
    (void)r;
}

void MiniMapController::DisableTargetPos() {
    // placeholder: hides the target marker and the route line; so far only the flag.
    targetFlag = false;
}

}  // namespace city
