#pragma once
// A sound clip: mono 16-bit PCM with its sample rate (22 050 Hz for everything the game synthesizes).
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Object.h"

namespace eng {

class Sound : public Object {
public:
    static constexpr int kRate = 22050;

    /// Converts floats in -1..1 (clipped beyond) to 16-bit samples. A rate of 0 or less reads as kRate.
    static std::shared_ptr<Sound> fromSamples(std::span<const float> samples, int rate = kRate, std::string name = {});

    const std::string& name() const { return name_; }
    int rate() const { return rate_; }
    const std::vector<int16_t>& samples() const { return samples_; }
    /// Seconds.
    float length() const { return static_cast<float>(samples_.size()) / static_cast<float>(rate_); }

private:
    std::string name_;
    int rate_ = kRate;
    std::vector<int16_t> samples_;
};

}  // namespace eng
