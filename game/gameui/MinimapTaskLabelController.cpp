/*
 * Gives every marker, two levels below the root, one shared local rotation per late frame, with a
 * yaw of this object's local yaw plus 180 degrees, and holds the round frame at a fixed rotation.
 */
#include "game/gameui/MinimapTaskLabelController.h"

#include "engine/core/Fields.h"
#include "engine/core/Node.h"

namespace city {

ENG_REGISTER(MinimapTaskLabelController)

void MinimapTaskLabelController::reflect(eng::Reflect<MinimapTaskLabelController>& r) {
    r.field("labelRoot", &MinimapTaskLabelController::labelRoot)
        .field("mapCircle", &MinimapTaskLabelController::mapCircle);
}

void MinimapTaskLabelController::turnMarkers(float yaw) {
    eng::Node* root = labelRoot.get();
    if (!root) return;
    for (int g = 0; g < root->childCount(); ++g) {
        eng::Node* group = root->child(g);
        for (int i = 0; i < group->childCount(); ++i)
            group->child(i)->setLocalEuler(eng::vec3(270.f, yaw, 0.f));
    }
}

void MinimapTaskLabelController::onLateFrame() {
    turnMarkers(node()->localEuler().y + 180.f);
    if (eng::Node* c = mapCircle.get()) c->setEuler(eng::vec3(0.f, -180.f, 0.f));
}

void MinimapTaskLabelController::onDisabled() {
    // This is the yaw an unturned map gives (0 + 180), so no marker keeps its last turn.
    turnMarkers(180.f);
}

}  // namespace city
