/*
 * Steps a factor between 0 and 1 each frame and passes its eased value to apply(), which derived
 * classes supply. Enabling the component loads the delay; onFrame() uses that up, moves the
 * factor, treats the ends by style and applies the result.
 */
#include "engine/ui/Tween.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/math/Math.h"
#include "engine/ui/ClipPanel.h"
#include "engine/ui/UiEnums.h"
#include "engine/ui/Widget.h"

namespace eng {

ENG_REGISTER(Tween)

void Tween::reflect(Reflect<Tween>& r) {
    r.method("playFwd", &Tween::playFwd)
        .method("playBack", &Tween::playBack)
        .method("rewind", &Tween::rewind)
        .method("restart", &Tween::restart)
        .field("duration", &Tween::duration)
        .field("delay", &Tween::delay)
        .field("style", &Tween::style)
        .field("curve", &Tween::curve)
        .field("realTime", &Tween::realTime);
}

Widget* Tween::widget() const {
    return node()->find<Widget>();
}
ClipPanel* Tween::panel() const {
    return node()->find<ClipPanel>();
}

void Tween::applyFactor() {
    apply(curve.keys.empty() ? factor_ : curve.evaluate(factor_));
}

// Keeps the factor, so turning back at 0.3 runs from 0.3 to 0.
void Tween::play(bool forward) {
    forward_ = forward;
    setEnabled(true);
}

void Tween::rewind() {
    factor_ = forward_ ? 0.f : 1.f;
    applyFactor();
}

void Tween::restart() {
    forward_ = true;
    factor_ = 0.f;
    applyFactor();
    delayLeft_ = delay;
    setEnabled(true);
}

void Tween::sample(float f) {
    factor_ = clamp01(f);
    applyFactor();
}

void Tween::onEnabled() {
    delayLeft_ = delay;
}

void Tween::onFrame() {
    float dt = realTime ? time().realDt() : time().dt();
    if (delayLeft_ > 0.f) {
        delayLeft_ -= dt;
        if (delayLeft_ > 0.f) return;
        // Time past the delay still counts: 0.01 s left in a 0.016 s frame moves the tween by
        // 0.006 s.
        dt = -delayLeft_;
        delayLeft_ = 0.f;
    }
    // A duration of zero or less covers the whole range in one step.
    const float step = duration > 0.f ? dt / duration : 1.f;
    factor_ += forward_ ? step : -step;
    bool finished = false;
    switch (style) {
        case TweenStyle::Once:
            if (forward_ && factor_ >= 1.f) {
                factor_ = 1.f;
                finished = true;
            } else if (!forward_ && factor_ <= 0.f) {
                factor_ = 0.f;
                finished = true;
            }
            break;
        case TweenStyle::Loop:
            // Wraps in both directions: 1.25 becomes 0.25 and -0.25 becomes 0.75.
            factor_ -= std::floor(factor_);
            break;
        case TweenStyle::PingPong:
            if (factor_ > 1.f) {
                factor_ = 2.f - factor_;
                forward_ = false;
            } else if (factor_ < 0.f) {
                factor_ = -factor_;
                forward_ = true;
            }
            // A very long step can reflect past the other end: 2.5 becomes -0.5, held at 0.
            factor_ = clamp01(factor_);
            break;
    }
    applyFactor();
    if (finished) {
        // Disabled before the signal, so a handler that calls play() or restart() leaves the tween
        // enabled.
        setEnabled(false);
        onFinished.raise();
    }
}

}  // namespace eng
