/*
 * Loads the position tween on the same object with fitted end points and a duration once, at
 * creation, and restarts it on each enabling. Later changes to the fields are not passed on, and
 * without a tween both steps do nothing.
 */
#include "game/gameui/MoveUI.h"

#include "engine/core/Fields.h"
#include "engine/core/Node.h"
#include "engine/ui/ClipPanel.h"
#include "engine/ui/TweenPos.h"
#include "game/foundation/ToolFunction.h"

namespace city {

ENG_REGISTER(MoveUI)

void MoveUI::reflect(eng::Reflect<MoveUI>& r) {
    r.field("startPos", &MoveUI::startPos)
        .field("targetPos", &MoveUI::targetPos)
        .field("duration", &MoveUI::duration)
        .field("pan", &MoveUI::pan);
}

void MoveUI::onCreate() {
    tPos = node()->find<eng::TweenPos>();
    if (eng::TweenPos* t = tPos.get()) {
        t->from = ToolFunction::VexuFitScreenPos(startPos);
        t->to = ToolFunction::VexuFitScreenPos(targetPos);
        t->duration = duration;
    }
}

void MoveUI::onEnabled() {
    // Every showing slides in again from the start.
    if (eng::TweenPos* t = tPos.get()) t->restart();
}

}  // namespace city
