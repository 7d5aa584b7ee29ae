/*
 * Watches for the player on foot; his first entry switches the marker off and then advances the
 * tutorial as if its continue button had been clicked.
 */
#include "game/missions/MoveTargetCollider.h"

#include "engine/core/Fields.h"
#include "engine/core/Layers.h"
#include "engine/core/Node.h"
#include "engine/physics/Contact.h"
#include "game/missions/GameSenceTutorialController.h"

namespace city {

ENG_REGISTER(MoveTargetCollider)

void MoveTargetCollider::reflect(eng::Reflect<MoveTargetCollider>& r) {
    r.field("tutorialController", &MoveTargetCollider::tutorialController);
}

void MoveTargetCollider::onTriggerBegin(const eng::TriggerHit& hit) {
    static const int player = eng::layerOf("Player");
    const eng::Node* other = hit.otherNode.get();
    if (!other || other->layer() != player || !node()->isActive()) return;
    // Switched off before the tutorial is called, so a second report fails the isActive test
    // above.
    node()->setOwnActive(false);
    if (GameSenceTutorialController* t = tutorialController.get()) t->OnClickContinueBtn(nullptr);
}

}  // namespace city
