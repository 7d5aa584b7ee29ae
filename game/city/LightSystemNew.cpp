/*
 * Keeps a repeating clock and turns its elapsed seconds into the pass flags. Each frame onFrame
 * hands the frame time to Advance, which adds it to countTime and finds the phase by comparing
 * against running sums of the three durations.
 */
#include "game/city/LightSystemNew.h"
#include "engine/core/Fields.h"

#include "engine/core/Time.h"

namespace city {

ENG_REGISTER(LightSystemNew)

eng::Ref<LightSystemNew> LightSystemNew::instance;

void LightSystemNew::reflect(eng::Reflect<LightSystemNew>& r) {
    r.field("redTime", &LightSystemNew::redTime)
        .field("yellowTime", &LightSystemNew::yellowTime)
        .field("greenTime", &LightSystemNew::greenTime);
}

void LightSystemNew::onCreate() {
    if (!instance) instance = this;
}

void LightSystemNew::onFrame() {
    Advance(time().dt());
}

void LightSystemNew::Advance(float dt) {
    // With the defaults 8, 1.5 and 5 the phases end at 8, 9.5, 14.5, 16, 24, 25.5, 30.5 and 32
    // seconds; t = 20 falls in the fifth, so ew passes with straitFlag clear.
    const float r = redTime, y = yellowTime, g = greenTime;
    const float t = countTime + dt;
    countTime = t;
    // The first half lets traffic go straight on, the second sends it turning; a yellow follows each pass
    // phase.
    if (t < r) {
        nsPassFlag = false;
        ewPassFlag = true;
        straitFlag = true;
    } else if (t < r + y) {
        nsPassFlag = ewPassFlag = false;
    } else if (t < r + y + g) {
        nsPassFlag = true;
        ewPassFlag = false;
    } else if (t < r + 2 * y + g) {
        nsPassFlag = ewPassFlag = false;
    } else if (t < 2 * r + 2 * y + g) {
        nsPassFlag = false;
        ewPassFlag = true;
        straitFlag = false;
    } else if (t < 2 * r + 3 * y + g) {
        nsPassFlag = ewPassFlag = false;
    } else if (t < 2 * r + 3 * y + 2 * g) {
        nsPassFlag = true;
        ewPassFlag = false;
    } else if (t < 2 * r + 4 * y + 2 * g) {
        nsPassFlag = ewPassFlag = false;
    } else {
        // The flags keep their values for this frame, and time past the end is dropped.
        countTime = 0.f;
    }
}

}  // namespace city
