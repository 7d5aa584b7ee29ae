/*
 * Turns float samples into 16-bit ones, with a default rate when the given one is not positive.
 */
#include "engine/audio/Sound.h"

#include <cmath>

namespace eng {

std::shared_ptr<Sound> Sound::fromSamples(std::span<const float> samples, int rate, std::string name) {
    auto s = std::make_shared<Sound>();
    s->name_ = std::move(name);
    s->rate_ = rate > 0 ? rate : kRate;
    s->samples_.resize(samples.size());
    for (size_t i = 0; i < samples.size(); ++i) {
        float v = samples[i];
        if (!(v == v)) v = 0.f;  // NaN is silence
        v = v < -1.f ? -1.f : v > 1.f ? 1.f : v;
        // Scaling by 32767 keeps both ends in range: 1 becomes 32767 and -1 becomes -32767.
        s->samples_[i] = static_cast<int16_t>(std::lrint(v * 32767.f));
    }
    return s;
}

}  // namespace eng
