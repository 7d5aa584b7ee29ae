#include "game/player/PlayerController.h"

#include "engine/core/Fields.h"
#include "engine/core/Node.h"
#include "engine/physics/Body.h"
#include "game/ai/AIController.h"
#include "game/player/HealthController.h"
#include "game/player/PlayerAnimationCtl.h"
#include "game/player/VechicleController.h"

namespace city {

ENG_REGISTER(PlayerController)

void PlayerController::reflect(eng::Reflect<PlayerController>& r) {
    r.field("curState", &PlayerController::curState)
        .field("animaCtl", &PlayerController::animaCtl)
        .field("healCtl", &PlayerController::healCtl);
}

void PlayerController::onCreate() {
    if (!instance) instance = this;
}

void PlayerController::onDestroyed() {
    if (instance.get() == this) instance = nullptr;
}

void PlayerController::TeleportTo(eng::vec3 pos, eng::vec3 eulerAngles) {
    node()->setPos(pos);
    node()->setEuler(eulerAngles);
    if (eng::Body* b = node()->find<eng::Body>()) {
        b->setVelocity(eng::vec3(0.f));
        b->setAngularVelocityRad(eng::vec3(0.f));
        b->teleport(pos, node()->rot());
    }
}

void PlayerController::TeleportTo(eng::vec3 pos) {
    node()->setPos(pos);
    if (eng::Body* b = node()->find<eng::Body>()) {
        b->setVelocity(eng::vec3(0.f));
        b->setAngularVelocityRad(eng::vec3(0.f));
        b->teleport(pos);
    }
}

void PlayerController::ResetPlayer() {
    // placeholder: the full respawn (guns, clips, ragdoll, camera); so far the health revives and the
    // player stands on foot.
    if (HealthController* h = healCtl.get()) h->Reset();
    curState = PLAYERSTATE::NORMAL;
}

void PlayerController::PlayerGetOffCar() {
    // placeholder: the exit sequence (doors, seat, camera); so far the player is simply on foot.
    if (!car) return;
    car = nullptr;
    curState = PLAYERSTATE::NORMAL;
}

void PlayerController::ChangeState(PLAYERSTATE s) {
    // placeholder: the state machine's exit and entry work; so far only the state is kept.
    curState = s;
}

}  // namespace city
