/*
 * Turns the map's mission markers on according to game progress. Showing first activates the root,
 * then either the leading markers of the list for the current kind of player or, once the state
 * reaches that player's maximum, the whole tree under the root. Hiding switches off just the root,
 * so the markers keep their own flags, and the guided branch adds markers without turning any off.
 */
#include "game/gameui/MinimapLightLabelController.h"

#include <algorithm>

#include "engine/core/Fields.h"
#include "engine/core/Node.h"
#include "game/foundation/GlobalInf.h"
#include "game/gameui/GameStateController.h"

namespace city {

ENG_REGISTER(MinimapLightLabelController)

void MinimapLightLabelController::onCreate() {
    if (!instance) instance = this;
}

void MinimapLightLabelController::onDestroyed() {
    if (instance.get() == this) instance = nullptr;
}

void MinimapLightLabelController::reflect(eng::Reflect<MinimapLightLabelController>& r) {
    r.field("lightLabel", &MinimapLightLabelController::lightLabel)
        .field("lightLabel2", &MinimapLightLabelController::lightLabel2)
        .field("lightLabelNew", &MinimapLightLabelController::lightLabelNew)
        .field("lightLabelRoot", &MinimapLightLabelController::lightLabelRoot);
}

void MinimapLightLabelController::EnableLightLabel() {
    lightLabelEnabled = true;
    eng::Node* root = lightLabelRoot.get();
    if (root) root->setOwnActive(true);
    const int state = GlobalInf::gameState;
    const bool guided = GlobalInf::newUserFlag ? state < GameStateController::NEWMAXSTATENUM
                                               : state < GameStateController::MAXSTATENUM;
    if (guided) {
        const auto& list = GlobalInf::newUserFlag ? lightLabelNew : lightLabel;
        // A negative state counts as 0 and a state beyond the list stops at its end: with 5
        // markers, state 3 shows indices 0 to 2.
        const size_t n = std::min(list.size(), static_cast<size_t>(std::max(state, 0)));
        for (size_t i = 0; i < n; ++i)
            if (list[i]) list[i]->setOwnActive(true);
        return;
    }
    if (root) root->setActiveTree(true);
}

void MinimapLightLabelController::DisableLightLabel() {
    lightLabelEnabled = false;
    if (eng::Node* root = lightLabelRoot.get()) root->setOwnActive(false);
}

}  // namespace city
