/*
 * Draws a health value as a fill and a whole number, moving from the shown value to the real one
 * instead of jumping. Each frame onFrame reads the bound HealthController and takes one of two
 * paths: its cureFlag, raised by ResetCureState, selects the slow cure, otherwise a difference of
 * more than one point runs the short ease. Both draw through Show, and the curHealthVal it stores
 * is where the next ease starts.
 */
#include "game/gameui/HeartUIControllor.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Fields.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/ui/SpriteWidget.h"
#include "engine/ui/TextWidget.h"
#include "game/city/TempObjControllor.h"
#include "game/player/HealthController.h"
#include "game/player/HealthKitParticleObj.h"
#include "game/player/PlayerController.h"
#include "game/player/VechicleController.h"

namespace city {

ENG_REGISTER(HeartUIControllor)

void HeartUIControllor::reflect(eng::Reflect<HeartUIControllor>& r) {
    r.field("playerHealth", &HeartUIControllor::playerHealth)
        .field("hartPic", &HeartUIControllor::hartPic)
        .field("healValLabel", &HeartUIControllor::healValLabel)
        .field("carHartFlag", &HeartUIControllor::carHartFlag);
}

// The car bar is bound anew at each enable, as the player may be in another car by then; with no
// car the earlier binding stays.
void HeartUIControllor::onEnabled() {
    if (!carHartFlag) return;
    PlayerController* p = PlayerController::instance.get();
    VechicleController* car = p ? p->car.get() : nullptr;
    if (car && car->carHealth) playerHealth = car->carHealth;
}

void HeartUIControllor::ResetCureState() {
    HealthController* h = playerHealth.get();
    if (!h) return;
    timeCount = 0.f;
    startVal = h->healthVal;
    targetVal = h->maxHealthVal;
    h->cureFlag = true;
}

void HeartUIControllor::Label(int v) {
    if (eng::TextWidget* l = healValLabel.get()) {
        std::string s = std::to_string(v);
        if (l->text() != s) l->setText(std::move(s));
    }
}

// A maximum of 0 gives an empty bar rather than a division by zero. The number is cut, not
// rounded: 65.9 reads 65.
void HeartUIControllor::Show(float val, float maxVal) {
    curHealthVal = val;
    curHartRate = maxVal > 0.f ? val / maxVal : 0.f;
    if (eng::SpriteWidget* pic = hartPic.get()) pic->setFill(curHartRate);
    Label(static_cast<int>(std::trunc(curHealthVal)));
}

void HeartUIControllor::onFrame() {
    if (!playerHealth && !carHartFlag)
        if (PlayerController* p = PlayerController::instance.get()) playerHealth = p->healCtl;
    HealthController* h = playerHealth.get();
    if (!h) return;
    const float dt = time().dt();
    const float shownInt = std::trunc(curHealthVal);
    if (h->cureFlag) {
        timeCount += dt;
        if (timeCount >= kCureTime) {
            timeCount = 0.f;
            h->cureFlag = false;
            if (TempObjControllor* fx = TempObjControllor::instance.get())
                if (HealthKitParticleObj* heal = fx->healKitObj.get()) heal->node()->setOwnActive(false);
        }
        // Halfway through a cure from 40, with the health at 100, this shows 40 + 60 * 0.5 = 70.
        if (std::fabs(h->healthVal - shownInt) > 1.f)
            Show(startVal + (h->healthVal - startVal) * std::clamp(timeCount / kCureTime, 0.f, 1.f),
                 h->maxHealthVal);
        else
            Label(static_cast<int>(std::trunc(h->healthVal)));
        return;
    }
    if (time().scale() == 0.f) return;
    if (h->healthVal <= 0.f) {
        Label(0);
        return;
    }
    if (std::fabs(h->healthVal - shownInt) > 1.f) {
        // The start is taken once per ease, so a further change of health moves the goal but not
        // the clock.
        if (!changeFlag) {
            changeCount = 0.f;
            changeStarVal = curHealthVal;
            changeFlag = true;
        }
        changeCount += dt;
        // From 80 to 50 after half a second: 80 - 15 + 0.1 = 65.1. The 0.1 keeps float rounding
        // from cutting the number one too low on arrival.
        Show(changeStarVal + std::clamp(changeCount, 0.f, 1.f) * (h->healthVal - changeStarVal) + 0.1f,
             h->maxHealthVal);
    } else {
        changeFlag = false;
        Label(static_cast<int>(std::trunc(h->healthVal)));
    }
}

}  // namespace city
