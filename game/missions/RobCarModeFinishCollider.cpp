#include "game/missions/RobCarModeFinishCollider.h"

#include "engine/core/Fields.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/physics/Contact.h"
#include "game/city/GameController.h"
#include "game/gameui/GameUIController.h"
#include "game/missions/RobCarModeController.h"
#include "game/player/PlayerController.h"
#include "game/player/VechicleController.h"

namespace city {

ENG_REGISTER(RobCarModeFinishCollider)

namespace {
VechicleController* Ridden() {
    PlayerController* p = PlayerController::instance.get();
    return p && p->curState == PLAYERSTATE::CAR ? p->car.get() : nullptr;
}
bool IsPlayerCar(const eng::TriggerHit& hit) {
    static const int playerCar = eng::layerOf("PlayerCar");
    const eng::Node* other = hit.otherNode.get();
    return other && other->layer() == playerCar;
}
RobCarModeController* Mode() {
    GameController* gc = GameController::instance.get();
    return gc ? dynamic_cast<RobCarModeController*>(gc->robbingCarMode.get()) : nullptr;
}
bool RightKind(const VechicleController* v) {
    const RobCarModeController* m = Mode();
    return v && m && static_cast<int>(v->carType) == m->targetCarType;
}
}  // namespace

void RobCarModeFinishCollider::reflect(eng::Reflect<RobCarModeFinishCollider>& r) {
    r.method("DisableLabel", &RobCarModeFinishCollider::DisableLabel)
        .method("EndMission", &RobCarModeFinishCollider::EndMission);
}

void RobCarModeFinishCollider::onEnabled() {
    flag = false;
}

void RobCarModeFinishCollider::onTriggerBegin(const eng::TriggerHit& hit) {
    VechicleController* v = Ridden();
    if (!IsPlayerCar(hit) || !v || flag) return;
    GameUIController* ui = GameUIController::instance.get();
    if (!RightKind(v)) {
        if (ui) ui->EnableOutOffAmmo("WrongCar");
        return;
    }
    after("EndMission", kEndDelay);
    flag = true;
    if (ui) ui->DisableLocateLabel();
}

void RobCarModeFinishCollider::onTriggerEnd(const eng::TriggerHit& hit) {
    VechicleController* v = Ridden();
    if (!IsPlayerCar(hit) || !v || RightKind(v) || flag) return;
    after("DisableLabel", kLabelHideDelay);
}

void RobCarModeFinishCollider::DisableLabel() {
    if (GameUIController* ui = GameUIController::instance.get()) ui->DisableOutOffAmmo();
}

void RobCarModeFinishCollider::EndMission() {
    if (RobCarModeController* m = Mode()) m->WinMission();
}

}  // namespace city
