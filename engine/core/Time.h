#pragma once
// The clocks game code reads: scaled and real time, the time scale, the fixed step and the frame counter.
#include <cstdint>

namespace eng {

class Time {
public:
    /// min(real delta, 0.1 s) x scale; the fixed step inside physics steps.
    float dt() const { return inStep_ ? kFixedStep : dt_; }
    /// Scaled seconds since start; inside a step, the step's time.
    double now() const { return inStep_ ? stepNow_ : now_; }
    /// Real seconds since start.
    double realNow() const { return realNow_; }
    /// Unscaled frame delta, capped like dt.
    float realDt() const { return realDt_; }
    float scale() const { return scale_; }
    /// Applies from the next frame's deltas. NaN, infinite and negative values are refused (logged) and the
    /// scale stays as it was.
    void setScale(float s);
    float fixedStep() const { return kFixedStep; }
    /// 0 in the first frame, then +1 per frame.
    int64_t frame() const { return frame_; }
    bool inStep() const { return inStep_; }

    static constexpr float kFixedStep = 0.02f;
    static constexpr float kMaxDelta = 0.1f;

private:
    friend class Engine;
    float dt_ = 0.f;
    float realDt_ = 0.f;
    double now_ = 0.0;
    double stepNow_ = 0.0;
    double realNow_ = 0.0;
    double accumulator_ = 0.0;
    float scale_ = 1.f;
    int64_t frame_ = -1;
    bool inStep_ = false;
};

}  // namespace eng
