/*
 * Puts a number on the HUD over a world point and restarts its scale and fade tweens, so the same
 * label can serve one kill after another. DelayDisable, which reflect exposes by name, hides it
 * again.
 */
#include "game/gameui/KillLabelController.h"

#include <string>

#include "engine/core/Fields.h"
#include "engine/core/Node.h"
#include "engine/render/View.h"
#include "engine/ui/TextWidget.h"
#include "engine/ui/TweenAlpha.h"
#include "engine/ui/TweenScale.h"
#include "game/foundation/GlobalDefine.h"
#include "game/gameui/GameUIController.h"

namespace city {

ENG_REGISTER(KillLabelController)

void KillLabelController::reflect(eng::Reflect<KillLabelController>& r) {
    r.field("tweenScale", &KillLabelController::tweenScale)
        .field("tweenAlph", &KillLabelController::tweenAlph)
        .field("label", &KillLabelController::label)
        .method("DelayDisable", &KillLabelController::DelayDisable);
}

void KillLabelController::Reset(int num, eng::vec3 pos) {
    node()->setActiveTree(true);
    GameUIController* hud = GameUIController::instance.get();
    eng::View* cam = hud ? hud->mainCam.get() : nullptr;
    if (cam) {
        const eng::vec3 v = cam->worldToView(pos);
        const float W = GlobalDefine::screenRatioWidth;
        // The view point runs 0 to 1 across the screen, while the HUD counts from its centre and
        // is 480 units high: with W at 800, (0.75, 0.75) becomes (200, 120). Without a camera the
        // label keeps its last place.
        node()->setLocalPos(eng::vec3(v.x * W - W / 2.f, v.y * 480.f - 240.f, 0.f));
    }
    if (auto* t = tweenScale.get()) t->restart();
    if (auto* t = tweenAlph.get()) t->restart();
    if (auto* l = label.get()) l->setText(std::to_string(num));
}

void KillLabelController::DelayDisable() {
    node()->setOwnActive(false);
}

}  // namespace city
