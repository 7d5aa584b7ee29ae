#include "game/player/HealthController.h"

#include "engine/core/Fields.h"
#include "game/foundation/GlobalInf.h"
#include "game/foundation/StoreDateController.h"

namespace city {

ENG_REGISTER(HealthController)

void HealthController::reflect(eng::Reflect<HealthController>& r) {
    r.field("isDead", &HealthController::isDead)
        .field("maxHealthVal", &HealthController::maxHealthVal)
        .field("healthVal", &HealthController::healthVal)
        .field("invincible", &HealthController::invincible)
        .field("playerCarFlag", &HealthController::playerCarFlag)
        .field("playerFlag", &HealthController::playerFlag)
        .field("cureFlag", &HealthController::cureFlag)
        .field("killFlag", &HealthController::killFlag);
}

void HealthController::onFrame() {
    if (killFlag) {
        killFlag = false;
        Damaged(200.f);
    }
}

void HealthController::Damaged(float damageVal) {
    if (cureFlag || isDead) return;
    healthVal -= damageVal;
    if (GlobalInf::healthKitTutorialFlag && damageVal < 90.f && playerFlag && healthVal <= 35.f)
        OpenKitTutorial(false);
    if (GlobalInf::toolKitTutorialFlag && playerCarFlag && healthVal <= 35.f) OpenKitTutorial(true);
    if (healthVal <= 0.f) {
        isDead = true;
        if (!invincible) OnDestroy.raise();
    }
    if (playerCarFlag && GlobalInf::carInfo) {
        GlobalInf::carInfo->restHealthVal = static_cast<int>(healthVal);
        StoreDateController::SetCarHealthNum(GlobalInf::playerCarIndex, GlobalInf::carInfo->restHealthVal);
    }
    if (playerFlag) {
        if (healthVal < 0.f) healthVal = 0.f;
        GlobalInf::playerHealthVal = static_cast<int>(healthVal);
        StoreDateController::SetPlayerHealthVal();
    }
}

void HealthController::Reset() {
    isDead = false;
    if (playerCarFlag) {
        if (!GlobalInf::carInfo) return;
        if (GlobalInf::carInfo->restHealthVal <= 9) GlobalInf::carInfo->restHealthVal = 10;
        healthVal = static_cast<float>(GlobalInf::carInfo->restHealthVal);
    } else if (playerFlag) {
        healthVal = static_cast<float>(GlobalInf::playerHealthVal);
    } else {
        healthVal = maxHealthVal;
    }
}

void HealthController::RepaireCar() {
    if (playerCarFlag) {
        if (!GlobalInf::carInfo) return;
        GlobalInf::carInfo->restHealthVal = GlobalInf::carInfo->maxHealthVal;
        healthVal = static_cast<float>(GlobalInf::carInfo->maxHealthVal);
        StoreDateController::SetCarHealthNum(GlobalInf::playerCarIndex, GlobalInf::carInfo->restHealthVal);
    } else {
        healthVal = maxHealthVal;
    }
}

void HealthController::OpenKitTutorial(bool carKit) {
    // placeholder: the first-time health-kit / tool-kit tutorial (pause, HUD pointer, a free kit) comes with
    // the HUD.
    (void)carKit;
}

}  // namespace city
