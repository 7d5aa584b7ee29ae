/*
 * Each frame puts its node 1.5 on y above the player node's position, leaving rotation untouched,
 * and does nothing while the reference is empty.
 */
#include "game/player/PlayerCamTargetFollow.h"

#include "engine/core/Fields.h"
#include "engine/core/Node.h"

namespace city {

ENG_REGISTER(PlayerCamTargetFollow)

void PlayerCamTargetFollow::reflect(eng::Reflect<PlayerCamTargetFollow>& r) {
    r.field("player", &PlayerCamTargetFollow::player).field("camPos", &PlayerCamTargetFollow::camPos);
}

void PlayerCamTargetFollow::onFrame() {
    if (const eng::Node* p = player.get()) node()->setPos(p->pos() + eng::vec3(0.f, 1.5f, 0.f));
}

}  // namespace city
