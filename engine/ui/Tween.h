#pragma once
// Base of the animated transitions: a factor f in [0, 1] runs from the start of its direction to its end
// over `duration` seconds after `delay`, eased by `curve`, on real time unless realTime is cleared (so they
// move while the game is paused). A Once tween at its end applies the end value, disables itself and
// raises onFinished; Loop wraps, PingPong turns around.
#include "engine/core/Comp.h"
#include "engine/core/Signal.h"
#include "engine/math/Curve.h"

namespace eng {

class Widget;
class ClipPanel;

enum class TweenStyle { Once, Loop, PingPong };

class Tween : public Comp {
    ENG_COMP(Tween, Comp)
  public:
    static constexpr float kDefaultDuration = 1.f;

    float duration = kDefaultDuration;
    /// Seconds from the enable before the tween moves.
    float delay = 0.f;
    TweenStyle style = TweenStyle::Once;
    /// Maps f to the blend between from and to; no keys: straight.
    Curve curve = Curve::linear(0.f, 0.f, 1.f, 1.f);
    bool realTime = true;
    Signal<> onFinished;

    float factor() const { return factor_; }
    bool forward() const { return forward_; }
    /// Plays toward the end (forward) or the start (back), enabling the tween.
    void playFwd() { play(true); }
    void playBack() { play(false); }
    void play(bool forward);
    /// f to the start of the current direction, applied at once.
    void rewind();
    /// Rewinds, then plays forward from the start (the delay counts again).
    void restart();
    /// Applies the value at f (clamped) and keeps f there.
    void sample(float f);

    void onEnabled() override;
    void onFrame() override;

    static void reflect(Reflect<Tween>& r);

  protected:
    /// Writes the blended value for eased factor e.
    virtual void apply(float e) = 0;
    Widget* widget() const;
    ClipPanel* panel() const;

  private:
    void applyFactor();

    float factor_ = 0.f;
    bool forward_ = true;
    float delayLeft_ = 0.f;
};

}  // namespace eng
