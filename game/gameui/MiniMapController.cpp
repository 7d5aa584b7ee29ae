#include "game/gameui/MiniMapController.h"

#include "engine/core/Fields.h"

namespace city {

ENG_REGISTER(MiniMapController)

void MiniMapController::onCreate() {
    if (!instance) instance = this;
}

void MiniMapController::onDestroyed() {
    if (instance.get() == this) instance = nullptr;
}

void MiniMapController::reflect(eng::Reflect<MiniMapController>& r) {
    (void)r;
}

void MiniMapController::DisableTargetPos() {
    // placeholder: hides the target marker and the route line; so far only the flag.
    targetFlag = false;
}

void MiniMapController::EnableTargetPos(eng::vec3 mapPos) {
    // placeholder: shows the target marker over the minimap; so far the point and the flag.
    targetPos = eng::vec3(mapPos.x, kMarkerHeight, mapPos.z);
    targetFlag = true;
}

void MiniMapController::ClearLine() {
    // placeholder: the route drawer's line is emptied; so far it is counted.
    ++lineClears;
}

void MiniMapController::FindWay(eng::vec3 target) {
    // placeholder: the route search and its line on the minimap; so far the area test and the request.
    if (target.x <= -800.f || target.x >= 800.f || target.z <= -900.f || target.z >= 900.f) return;
    wayTarget = target;
    ++wayRequests;
}

}  // namespace city
