/*
 * Multiplies the box width by screenScale.x / screenScale.y and keeps the height. initFlag is set
 * before the box is looked up, so a node without a UiBox counts as done too.
 */
#include "game/gameui/VexuColliderFitScreen.h"

#include "engine/core/Fields.h"
#include "engine/core/Node.h"
#include "engine/ui/UiBox.h"
#include "game/foundation/GlobalDefine.h"

namespace city {

ENG_REGISTER(VexuColliderFitScreen)

void VexuColliderFitScreen::reflect(eng::Reflect<VexuColliderFitScreen>& r) {
    r.field("initFlag", &VexuColliderFitScreen::initFlag);
}

void VexuColliderFitScreen::onCreate() {
    // Runs ahead of the guard, so even an already fitted object makes this call.
    GlobalDefine::init();
    if (initFlag) return;
    initFlag = true;
    if (auto* box = node()->find<eng::UiBox>()) {
        const eng::vec2 s = box->size();
        box->setSize({s.x * GlobalDefine::screenScale.x / GlobalDefine::screenScale.y, s.y});
    }
}

}  // namespace city
