/*
 * Multiplies a ScreenQuad's inset in place, so a second run would scale it twice.
 */
#include "game/gameui/PicFitScreen.h"

#include "engine/core/Fields.h"
#include "engine/core/Node.h"
#include "engine/render/Screen.h"
#include "game/foundation/GlobalDefine.h"

namespace city {

ENG_REGISTER(PicFitScreen)

void PicFitScreen::reflect(eng::Reflect<PicFitScreen>&) {}

void PicFitScreen::onStart() {
    // screenScale is read just below, so GlobalDefine is initialised first.
    GlobalDefine::init();
    if (auto* q = node()->find<eng::ScreenQuad>()) {
        const eng::vec2 s = GlobalDefine::screenScale;
        q->inset *= eng::vec4(s.x, s.y, s.x, s.y);
    }
}

}  // namespace city
