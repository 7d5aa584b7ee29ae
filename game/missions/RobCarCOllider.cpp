/*
 * Starts the tutorial's search for the car: a Player-layer node entering switches this trigger
 * off, calls OnEnterCar on the mode found through GameController and drops the locate label.
 */
#include "game/missions/RobCarCOllider.h"

#include "engine/core/Fields.h"
#include "engine/core/Layers.h"
#include "engine/core/Node.h"
#include "engine/physics/Contact.h"
#include "game/city/GameController.h"
#include "game/gameui/GameUIController.h"
#include "game/missions/RobCarModeController.h"

namespace city {

ENG_REGISTER(RobCarCOllider)

void RobCarCOllider::reflect(eng::Reflect<RobCarCOllider>& r) {
    r.field("robCarMode", &RobCarCOllider::robCarMode);
}

void RobCarCOllider::onTriggerBegin(const eng::TriggerHit& hit) {
    static const int player = eng::layerOf("Player");
    const eng::Node* other = hit.otherNode.get();
    if (!other || other->layer() != player) return;
    // Off before the mode is told, so one entry places the tutorial cars once.
    node()->setOwnActive(false);
    GameController* gc = GameController::instance.get();
    if (auto* mode = gc ? dynamic_cast<RobCarModeController*>(gc->robbingCarMode.get()) : nullptr)
        mode->OnEnterCar();
    if (GameUIController* ui = GameUIController::instance.get()) ui->DisableLocateLabel();
}

}  // namespace city
