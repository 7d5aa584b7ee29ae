/*
 * Shows one reusable text that floats upward and then hides. The Reset overloads choose the text
 * and the two end points, and all of them finish in Rise, which restarts the tweens and the hide
 * timer. Since there is a single label, a new pick-up replaces the one still showing.
 */
#include "game/gameui/PickLabelController.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/render/View.h"
#include "engine/ui/TextWidget.h"
#include "engine/ui/TweenColour.h"
#include "engine/ui/TweenPos.h"
#include "game/foundation/GlobalDefine.h"
#include "game/gameui/GameUIController.h"

namespace city {

ENG_REGISTER(PickLabelController)

void PickLabelController::reflect(eng::Reflect<PickLabelController>& r) {
    r.field("tweenPos", &PickLabelController::tweenPos)
        .field("tweenCol", &PickLabelController::tweenCol)
        .field("carName", &PickLabelController::carName)
        .field("handGunName", &PickLabelController::handGunName)
        .field("machineGunName", &PickLabelController::machineGunName)
        .field("label", &PickLabelController::label)
        .method("DelayDisable", &PickLabelController::DelayDisable);
}

void PickLabelController::Rise(eng::vec3 from, eng::vec3 to) {
    node()->setActiveTree(true);
    if (eng::TweenPos* t = tweenPos.get()) {
        t->from = from;
        t->to = to;
        t->restart();
    } else {
        // Without a position tween the text stands still at its starting point.
        node()->setLocalPos(from);
    }
    if (eng::TweenColour* c = tweenCol.get()) c->restart();
    // The old timer must go first, or it would cut the new text short: with pick-ups at 0 s and
    // 0.7 s the label hides at 1.7 s, not at 1 s.
    cancelAfter("DelayDisable");
    after("DelayDisable", kShowTime);
}

// An index outside handGunName, or a type not listed here, keeps the previous text, and the label
// still rises.
void PickLabelController::Reset(ITEMTYPE type, int num, eng::vec3 pos) {
    eng::TextWidget* l = label.get();
    switch (type) {
        case ITEMTYPE::HANDGUN:
            if (num >= 0 && num < static_cast<int>(handGunName.size())) {
                if (l) l->setText(handGunName[static_cast<size_t>(num)]);
            } else {
                eng::Log::debug("pick-up label: no hand-gun name " + std::to_string(num));
            }
            break;
        case ITEMTYPE::HANDGUNBULLET:
            if (l) l->setText("HandGunBullet *" + std::to_string(num));
            break;
        case ITEMTYPE::MACHINEGUNBULLET:
            if (l) l->setText("MachineGunBullet *" + std::to_string(num));
            break;
        case ITEMTYPE::MONEY:
            if (l) l->setText("$" + std::to_string(num));
            break;
        default:
            break;
    }
    Reset(pos);
}

void PickLabelController::Reset(eng::vec3 pos) {
    GameUIController* hud = GameUIController::instance.get();
    eng::View* cam = hud ? hud->mainCam.get() : nullptr;
    // Without a camera the middle of the view stands in for the projected point.
    const eng::vec3 v = cam ? cam->worldToView(pos) : eng::vec3(0.5f, 0.5f, 1.f);
    // The height maps 0..1 to -240..240, so 0.75 gives 360 - 240 = 120 and the text rises from
    // there to 320.
    const eng::vec3 from(v.x * GlobalDefine::screenRatioWidth - kPickOffsetX, v.y * 480.f - 240.f, 0.f);
    Rise(from, from + eng::vec3(0.f, 200.f, 0.f));
}

void PickLabelController::Reset(const std::string& val) {
    if (eng::TextWidget* l = label.get()) l->setText(val);
    Rise(eng::vec3(0.f), eng::vec3(0.f, 100.f, 0.f));
}

void PickLabelController::DelayDisable() {
    node()->setOwnActive(false);
}

}  // namespace city
