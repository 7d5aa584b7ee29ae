/*
 * Turns damage into a death event, a saved health value and, for the player or the player's car, a
 * kit tutorial. healthVal is the working value; for those two holders a hit also copies it to the
 * shared globals and the store, and Reset reads it back from the globals. isDead closes Damaged
 * until Reset opens it again.
 */
#include "game/player/HealthController.h"

#include "game/gameui/GameUIController.h"

#include "engine/core/Fields.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/ui/SpriteWidget.h"
#include "engine/ui/TapListener.h"
#include "game/foundation/GlobalDefine.h"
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
        // Cleared first, so one request deals one blow, even when Damaged ignores it.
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
    // From 50 health a hit of 20 leaves 30 and qualifies; the same hit from 60 leaves 40 and does
    // not.
    if (GlobalInf::healthKitTutorialFlag && damageVal < kKitTutorialMaxHit && playerFlag && low)
        OpenKitTutorial(false);
    if (GlobalInf::toolKitTutorialFlag && playerCarFlag && low) OpenKitTutorial(true);
    if (healthVal <= 0.f) {
        // Set before the event, so a handler that causes more damage returns at the top of Damaged
        // instead of raising it again.
        isDead = true;
        if (!invincible) OnDestroy.raise();
    }
    if (playerCarFlag && GlobalInf::carInfo) {
        // The cast drops the fraction and nothing stops at 0 here: 10 health less a hit of 25 is
        // stored as -15, which Reset lifts to 10.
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
    // isDead is not touched here, so a dead holder still needs Reset before it can take damage
    // again.
    if (playerCarFlag) {
        if (!GlobalInf::carInfo) return;
        GlobalInf::carInfo->restHealthVal = GlobalInf::carInfo->maxHealthVal;
        healthVal = static_cast<float>(GlobalInf::carInfo->maxHealthVal);
        StoreDateController::SetCarHealthNum(GlobalInf::playerCarIndex, GlobalInf::carInfo->restHealthVal);
    } else {
        healthVal = maxHealthVal;
    }
}

// Clearing the flag first keeps a later hit from opening the same tutorial again. Game time stops
// here, and a player with no kit is given one so that the pointer leads to something usable.
void HealthController::OpenKitTutorial(bool carKit) {
    (carKit ? GlobalInf::toolKitTutorialFlag : GlobalInf::healthKitTutorialFlag) = false;
    time().setScale(0.f);
    ShowKitPointer(carKit);
    // A reference, so the gift is written straight into the global count before the HUD refresh.
    int& kits = carKit ? GlobalInf::toolKitNum : GlobalInf::healthKitNum;
    if (kits == 0) {
        kits = 1;
        RefreshKitCount(carKit);
    }
}

void HealthController::ShowKitPointer(bool carKit) {
    GameUIController* ui = GameUIController::instance.get();
    if (!ui) return;
    (carKit ? ui->toolKitTutorialFlag : ui->healthKitTutorialFlag) = true;
    // The pointer and the kit button draw above the frozen HUD until the kit is used.
    if (eng::SpriteWidget* f = ui->miniMapFinger.get()) f->setDepth(15);
    // Only x is scaled to the screen: a fit of 1.5 puts the pointer at 480, 76.
    if (eng::Node* f = ui->fingerObj.get())
        f->setLocalPos(eng::vec3(GlobalDefine::screenWidthFit * 320.f, 76.f, 0.f));
    if (eng::TapListener* b = (carKit ? ui->addToolKitBtn : ui->addHealthBtn).get())
        if (auto* sprite = b->node()->findBelow<eng::SpriteWidget>(true)) sprite->setDepth(16);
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
