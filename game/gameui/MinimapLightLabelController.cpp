#include "game/gameui/MinimapLightLabelController.h"

#include "engine/core/Fields.h"

namespace city {

ENG_REGISTER(MinimapLightLabelController)

void MinimapLightLabelController::onCreate() {
    if (!instance) instance = this;
}

void MinimapLightLabelController::onDestroyed() {
    if (instance.get() == this) instance = nullptr;
}

void MinimapLightLabelController::reflect(eng::Reflect<MinimapLightLabelController>& r) {
    r.field("lightLabel2", &MinimapLightLabelController::lightLabel2);
}

void MinimapLightLabelController::EnableLightLabel() {
    // placeholder: the guided markers and lightLabel2 come with the map labels.
    lightLabelEnabled = true;
}

void MinimapLightLabelController::DisableLightLabel() {
    // placeholder: as above.
    lightLabelEnabled = false;
}

}  // namespace city
