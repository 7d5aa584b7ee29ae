#include "game/player/HealthController.h"

#include "game/gameui/GameUIController.h"

#include "engine/core/Fields.h"
#include "engine/core/Time.h"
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
        Damaged(kKillDamage);
    }
}

void HealthController::Damaged(float damageVal) {
    if (cureFlag || isDead) return;
    healthVal -= damageVal;
    // The killing hit opens no tutorial: the death sequence hides the kit button and its own delays run on
    // the clock the tutorial would stop, so the game would hang. The flag stays for a later hit.
    const bool low = healthVal <= kKitTutorialHealth && healthVal > 0.f;
    if (GlobalInf::healthKitTutorialFlag && damageVal < kKitTutorialMaxHit && playerFlag && low)
        OpenKitTutorial(false);
    if (GlobalInf::toolKitTutorialFlag && playerCarFlag && low) OpenKitTutorial(true);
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
    (carKit ? GlobalInf::toolKitTutorialFlag : GlobalInf::healthKitTutorialFlag) = false;
    time().setScale(0.f);
    ShowKitPointer(carKit);
    int& kits = carKit ? GlobalInf::toolKitNum : GlobalInf::healthKitNum;
    if (kits == 0) {
        kits = 1;
        RefreshKitCount(carKit);
    }
}

void HealthController::ShowKitPointer(bool carKit) {
    // placeholder: sets the HUD's tutorial flag, lifts its minimap pointer to depth 15, moves its pointer
    // object to (screenWidthFit x 320, 76, 0) and raises the add-health or tool-kit button to depth 16.
    (void)carKit;
}

void HealthController::RefreshKitCount(bool carKit) {
    GameUIController* ui = GameUIController::instance.get();
    if (!ui) return;
    if (carKit)
        ui->OnInitToolKitNum();
    else
        ui->OnInitHealthKitNum();
}

}  // namespace city
