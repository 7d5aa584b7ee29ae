/*
 * Turns trigger contacts into two named timers. When something on the player's car layer enters
 * while the player is seated, the RightVehicle hook chooses between the warning label and the
 * delayed EndMission, which calls the Win hook. Once flag is set by an accepted entry, both
 * handlers ignore further contacts until the component is enabled again.
 */
#include "game/missions/VehicleFinishCollider.h"

#include "engine/core/Fields.h"
#include "engine/core/Layers.h"
#include "engine/core/Node.h"
#include "engine/physics/Contact.h"
#include "game/gameui/GameUIController.h"
#include "game/player/PlayerController.h"
#include "game/player/VechicleController.h"

namespace city {

ENG_REGISTER(VehicleFinishCollider)

namespace {
/// The vehicle the player sits in, or none.
VechicleController* Ridden() {
    // The car counts only in the CAR state, so a car pointer held in another state gives null.
    PlayerController* p = PlayerController::instance.get();
    return p && p->curState == PLAYERSTATE::CAR ? p->car.get() : nullptr;
}
bool IsPlayerCar(const eng::TriggerHit& hit) {
    static const int playerCar = eng::layerOf("PlayerCar");
    const eng::Node* other = hit.otherNode.get();
    return other && other->layer() == playerCar;
}
}  // namespace

void VehicleFinishCollider::reflect(eng::Reflect<VehicleFinishCollider>& r) {
    r.method("DisableLabel", &VehicleFinishCollider::DisableLabel)
        .method("EndMission", &VehicleFinishCollider::EndMission);
}

void VehicleFinishCollider::onEnabled() {
    flag = false;
}

void VehicleFinishCollider::onTriggerBegin(const eng::TriggerHit& hit) {
    VechicleController* v = Ridden();
    if (!IsPlayerCar(hit) || !v || flag) return;
    GameUIController* ui = GameUIController::instance.get();
    if (!RightVehicle(*v)) {
        if (ui) ui->EnableOutOffAmmo("WrongCar");
        return;
    }
    after("EndMission", kEndDelay);
    flag = true;
    if (ui) ui->DisableLocateLabel();
}

void VehicleFinishCollider::onTriggerEnd(const eng::TriggerHit& hit) {
    VechicleController* v = Ridden();
    // The wanted vehicle never schedules the hide, since its entry shows no warning.
    if (!IsPlayerCar(hit) || !v || RightVehicle(*v) || flag) return;
    after("DisableLabel", kLabelHideDelay);
}

void VehicleFinishCollider::DisableLabel() {
    if (GameUIController* ui = GameUIController::instance.get()) ui->DisableOutOffAmmo();
}

void VehicleFinishCollider::EndMission() {
    Win();
}

}  // namespace city
