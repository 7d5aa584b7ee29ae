/*
 * Adds up frame time until it reaches waitTime, then raises showFlag and stops counting until
 * other code lowers the flag. The first live component publishes itself through instance and
 * withdraws when destroyed.
 */
#include "game/gameui/ADShowController.h"

#include "engine/core/Fields.h"
#include "engine/core/Time.h"

namespace city {

ENG_REGISTER(ADShowController)

void ADShowController::reflect(eng::Reflect<ADShowController>& r) {
    r.field("waitTime", &ADShowController::waitTime);
}

void ADShowController::onCreate() {
    if (!instance) instance = this;
}

void ADShowController::onDestroyed() {
    if (instance.get() == this) instance = nullptr;
}

void ADShowController::onFrame() {
    if (showFlag) return;
    countTime += time().dt();
    if (countTime >= waitTime) {
        countTime = 0.f;
        showFlag = true;
    }
}

}  // namespace city
