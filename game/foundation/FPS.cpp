/*
 * Averages per-frame rates over an interval: onFrame feeds the clock to count, which gathers accum
 * and frames until timeleft runs out, then writes the text and starts anew.
 */
#include "game/foundation/FPS.h"

#include <cstdio>

#include "engine/core/Engine.h"
#include "engine/core/Fields.h"

namespace city {

void FPS::reflect(eng::Reflect<FPS>& r) {
    r.field("updateInterval", &FPS::updateInterval);
}

eng::ScreenText* FPS::text() const {
    return node()->find<eng::ScreenText>();
}

// Without a text item to write to, the counter switches itself off.
void FPS::onStart() {
    if (text())
        timeleft = updateInterval;
    else
        setEnabled(false);
}

void FPS::onFrame() {
    count(time().dt(), time().scale());
}

void FPS::count(float frameTime, float timeScale) {
    timeleft -= frameTime;
    // A frozen frame (time scale 0) has no rate to count.
    if (frameTime > 0.f) {
        // Multiplying by the scale undoes slow motion: a scaled frame of 0.01 s at scale 0.5
        // counts as 50.
        accum += timeScale / frameTime;
        ++frames;
    }
    if (timeleft > 0.f) return;
    eng::ScreenText* t = text();
    if (t && frames > 0) {
        const float fps = accum / static_cast<float>(frames);
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(fps));
        t->text = buf;
        if (fps < 20.f)
            t->colour = eng::Colour(1.f, 0.f, 0.f, 1.f);
        else if (fps < 30.f)
            t->colour = eng::Colour(1.f, 235.f / 255.f, 4.f / 255.f, 1.f);
        else
            t->colour = eng::Colour(0.f, 1.f, 0.f, 1.f);
    }
    timeleft = updateInterval;
    accum = 0.f;
    frames = 0;
}

ENG_REGISTER(FPS)

}  // namespace city
