#pragma once
// The game's random source: one process-wide PCG32 generator of our own, so sequences never depend on the
// standard library. Tests may queue scripted values instead.
#include <cstdint>
#include <deque>

namespace eng {

class Rnd {
public:
    /// Restarts the sequence.
    void seed(uint64_t s);
    uint64_t currentSeed() const { return seed_; }
    /// Uniform in [min, max); min when max <= min.
    int rangeInt(int min, int max);
    /// Uniform in [0, 1], both ends included (k / 2^24).
    float value();
    /// min + (max - min) x value(), both ends included.
    float rangeFloat(float min, float max);
    /// Raw 32 bits.
    uint32_t next();

    /// Queues scripted results: each draw takes the next one (rangeInt truncates it). Once the queue is
    /// empty draws return their minimum and exhausted() turns true.
    void script(std::initializer_list<float> values);
    void stopScript();
    bool exhausted() const { return exhausted_; }

private:
    bool takeScripted(float& out);
    uint64_t state_ = 0;
    uint64_t inc_ = 0;
    uint64_t seed_ = 1;
    bool scripted_ = false;
    bool exhausted_ = false;
    std::deque<float> queue_;
};

/// The process-wide random source.
Rnd& rnd();

}  // namespace eng
