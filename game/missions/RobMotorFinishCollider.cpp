#include "game/missions/RobMotorFinishCollider.h"

#include "engine/core/Fields.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/physics/Contact.h"
#include "game/city/GameController.h"
#include "game/gameui/GameUIController.h"
#include "game/missions/RobMotorModeController.h"
#include "game/player/PlayerController.h"
#include "game/player/VechicleController.h"

namespace city {

ENG_REGISTER(RobMotorFinishCollider)

namespace {
/// The vehicle the player sits in, or none.
VechicleController* Ridden() {
    PlayerController* p = PlayerController::instance.get();
    return p && p->curState == PLAYERSTATE::CAR ? p->car.get() : nullptr;
}
bool IsPlayerCar(const eng::TriggerHit& hit) {
    static const int playerCar = eng::layerOf("PlayerCar");
    const eng::Node* other = hit.otherNode.get();
    return other && other->layer() == playerCar;
}
}  // namespace

void RobMotorFinishCollider::reflect(eng::Reflect<RobMotorFinishCollider>& r) {
    r.method("DisableLabel", &RobMotorFinishCollider::DisableLabel)
        .method("EndMission", &RobMotorFinishCollider::EndMission);
}

void RobMotorFinishCollider::onEnabled() {
    eng::Log::debug("RobMotorFinishCollider");
    flag = false;
}

void RobMotorFinishCollider::onTriggerBegin(const eng::TriggerHit& hit) {
    VechicleController* v = Ridden();
    if (!IsPlayerCar(hit) || !v || flag) return;
    GameUIController* ui = GameUIController::instance.get();
    if (!v->targetMotorFlag) {
        if (ui) ui->EnableOutOffAmmo("WrongCar");
        return;
    }
    after("EndMission", kEndDelay);
    flag = true;
    if (ui) ui->DisableLocateLabel();
}

void RobMotorFinishCollider::onTriggerEnd(const eng::TriggerHit& hit) {
    VechicleController* v = Ridden();
    if (!IsPlayerCar(hit) || !v || v->targetMotorFlag || flag) return;
    after("DisableLabel", kLabelHideDelay);
}

void RobMotorFinishCollider::DisableLabel() {
    if (GameUIController* ui = GameUIController::instance.get()) ui->DisableOutOffAmmo();
}

void RobMotorFinishCollider::EndMission() {
    GameController* gc = GameController::instance.get();
    auto* mode = gc ? dynamic_cast<RobMotorModeController*>(gc->robMotorMode.get()) : nullptr;
    if (mode) mode->EndMission(false);
}

}  // namespace city
