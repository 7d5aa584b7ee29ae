/*
 * Generates random numbers from a 64-bit state, with a scripted queue that value, rangeInt and
 * rangeFloat consult first; next() ignores the script. The shared source starts from seed 1, so
 * runs that never reseed repeat the same sequence.
 */
#include "engine/core/Rnd.h"

namespace eng {

Rnd& rnd() {
    static Rnd r = [] {
        Rnd x;
        x.seed(1);
        return x;
    }();
    return r;
}

void Rnd::seed(uint64_t s) {
    seed_ = s;
    state_ = 0;
    // The increment is kept odd, which the generator needs for its full period.
    inc_ = (0xda3e39cb94b95bdbULL << 1u) | 1u;
    next();
    state_ += s;
    next();
}

uint32_t Rnd::next() {
    uint64_t old = state_;
    state_ = old * 6364136223846793005ULL + inc_;
    auto xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
    auto rot = static_cast<uint32_t>(old >> 59u);
    // The mask turns a shift of 32 into 0 when rot is 0, as shifting by the full width is
    // undefined.
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

bool Rnd::takeScripted(float& out) {
    if (!scripted_) return false;
    if (queue_.empty()) {
        exhausted_ = true;
        out = 0.f;
        return true;
    }
    out = queue_.front();
    queue_.pop_front();
    return true;
}

float Rnd::value() {
    float s;
    if (takeScripted(s)) return s;
    // 2^24 + 1 equally likely steps, so both 0 and 1 can come out.
    uint64_t k = (static_cast<uint64_t>(next()) * ((1ULL << 24) + 1)) >> 32;
    return static_cast<float>(k) / static_cast<float>(1 << 24);
}

int Rnd::rangeInt(int min, int max) {
    float s;
    if (scripted_) {
        // Emptiness is read before the draw, which may remove the last value. takeScripted still
        // runs on an empty queue to set exhausted_.
        bool empty = queue_.empty();
        takeScripted(s);
        return empty ? min : static_cast<int>(s);
    }
    if (max <= min) return min;
    // Widened to 64 bits so that extreme bounds cannot overflow. The product's high half scales
    // the draw: for 10 to 16 the span is 6, and a draw of 2^31 gives 3, hence 13.
    auto span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
    return static_cast<int>(min + static_cast<int64_t>((static_cast<uint64_t>(next()) * span) >> 32));
}

float Rnd::rangeFloat(float min, float max) {
    float s;
    if (scripted_) {
        bool empty = queue_.empty();
        takeScripted(s);
        return empty ? min : s;
    }
    return min + (max - min) * value();
}

void Rnd::script(std::initializer_list<float> values) {
    scripted_ = true;
    exhausted_ = false;
    queue_.assign(values.begin(), values.end());
}

void Rnd::stopScript() {
    scripted_ = false;
    exhausted_ = false;
    queue_.clear();
}

}  // namespace eng
