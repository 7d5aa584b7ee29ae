/*
 * Publishes the first live component and hides the blur camera's tree on request. On small phones
 * the request returns early and leaves the camera as it was.
 */
#include "game/gameui/BlurScreen.h"

#include "engine/core/Fields.h"
#include "engine/core/Node.h"
#include "game/foundation/GlobalDefine.h"

namespace city {

ENG_REGISTER(BlurScreen)

void BlurScreen::reflect(eng::Reflect<BlurScreen>& r) {
    r.field("blurCam", &BlurScreen::blurCam);
}

void BlurScreen::onCreate() {
    if (!instance) instance = this;
}

void BlurScreen::onDestroyed() {
    if (instance.get() == this) instance = nullptr;
}

void BlurScreen::TurnOffBlurScreen() {
    if (GlobalDefine::smallPhoneFlag) return;
    if (eng::Node* cam = blurCam.get()) cam->setActiveTree(false);
}

}  // namespace city
