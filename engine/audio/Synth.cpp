/*
 * Generates and shapes mono sample buffers. The oscillators and noise return new buffers sized
 * through frames, while envelopes, filters and mixing change a buffer in place. No state is kept
 * between calls: each filter starts from silence and each oscillator from phase 0, so equal
 * arguments give equal results. Values may pass 1 while layers are summed, and callers bring them
 * back with normalize or softClip.
 */
#include "engine/audio/Synth.h"

#include <algorithm>
#include <cmath>

namespace eng::synth {
namespace {
constexpr float kTau = 6.28318530718f;

float wave(Wave w, float phase, float duty) {  // phase in [0, 1)
    switch (w) {
        case Wave::Sine: return std::sin(kTau * phase);
        case Wave::Square: return phase < duty ? 1.f : -1.f;
        case Wave::Saw: return 2.f * phase - 1.f;
        case Wave::Triangle: return phase < 0.5f ? 4.f * phase - 1.f : 3.f - 4.f * phase;
    }
    return 0.f;
}
}  // namespace

// Rounds to the nearest sample: 0.25 s is 5512.5 and becomes 5513. Zero, negative and NaN
// durations give 0.
size_t frames(float seconds) { return seconds > 0.f ? static_cast<size_t>(std::lround(seconds * kRate)) : 0; }

float noteHz(float midi) { return 440.f * std::pow(2.f, (midi - 69.f) / 12.f); }

Buffer silence(float seconds) { return Buffer(frames(seconds), 0.f); }

Buffer tone(Wave w, float f0, float f1, float seconds, bool expo, float duty) {
    Buffer b(frames(seconds));
    const float n = static_cast<float>(b.size());
    double phase = 0.0;
    for (size_t i = 0; i < b.size(); ++i) {
        const float u = n > 1 ? static_cast<float>(i) / (n - 1) : 0.f;
        // An exponential sweep needs both ends above 0 and otherwise falls back to a linear one.
        // Halfway from 400 to 1600 Hz it is at 800, where a linear sweep would be at 1000.
        const float f = expo && f0 > 0.f && f1 > 0.f ? f0 * std::pow(f1 / f0, u) : f0 + (f1 - f0) * u;
        b[i] = wave(w, static_cast<float>(phase), duty);
        // Adding up the phase keeps the wave continuous while the frequency changes; computing it
        // from f times the time would bend the sweep. Wrapping keeps it in the range wave expects.
        phase += f / kRate;
        phase -= std::floor(phase);
    }
    return b;
}

Buffer vibrato(Wave w, float f, float seconds, float rate, float depth) {
    Buffer b(frames(seconds));
    double phase = 0.0;
    for (size_t i = 0; i < b.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        b[i] = wave(w, static_cast<float>(phase), 0.5f);
        phase += f * (1.f + depth * std::sin(kTau * rate * t)) / kRate;
        phase -= std::floor(phase);
    }
    return b;
}

Buffer fm(float carrier, float modulator, float index0, float index1, float seconds) {
    Buffer b(frames(seconds));
    const float n = static_cast<float>(b.size());
    for (size_t i = 0; i < b.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        const float idx = index0 + (index1 - index0) * (n > 1 ? static_cast<float>(i) / (n - 1) : 0.f);
        // The index is the peak phase shift in radians, so moving it towards 0 leaves a plain sine
        // at the carrier.
        b[i] = std::sin(kTau * carrier * t + idx * std::sin(kTau * modulator * t));
    }
    return b;
}

Buffer noise(float seconds, uint32_t seed) {
    Buffer b(frames(seconds));
    // The multiplier spreads neighbouring seeds apart, and the added 1 turns seed 0 into state 1.
    // A state of 0 would stay 0 for good.
    uint32_t s = seed * 2654435761u + 1u;
    for (float& v : b) {
        // xorshift32: fixed across platforms and standard libraries.
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        v = static_cast<float>(s) / 2147483648.f - 1.f;
    }
    return b;
}

void adsr(Buffer& b, float a, float d, float s, float r) {
    const float n = static_cast<float>(b.size());
    const float an = a * kRate, dn = d * kRate, rn = r * kRate;
    for (size_t i = 0; i < b.size(); ++i) {
        const float x = static_cast<float>(i);
        float e;
        // With a or d at 0 the matching branch is never entered, so neither division can be by
        // zero.
        if (x < an) e = x / an;
        else if (x < an + dn) e = 1.f - (1.f - s) * (x - an) / dn;
        else e = s;
        // The release multiplies the level reached so far, so a buffer too short for all stages
        // still ends near zero.
        if (rn > 0.f && x > n - rn) e *= std::max(0.f, (n - x) / rn);
        b[i] *= e;
    }
}

void decay(Buffer& b, float tau) {
    if (tau <= 0.f) return;
    const float k = std::exp(-1.f / (tau * kRate));
    float e = 1.f;
    for (float& v : b) {
        v *= e;
        e *= k;
    }
}

void fadeIn(Buffer& b, float seconds) {
    const size_t n = std::min(b.size(), frames(seconds));
    for (size_t i = 0; i < n; ++i) b[i] *= static_cast<float>(i) / static_cast<float>(n);
}

void fadeOut(Buffer& b, float seconds) {
    const size_t n = std::min(b.size(), frames(seconds));
    // Counts back from the end, so the last sample becomes exactly 0.
    for (size_t i = 0; i < n; ++i) b[b.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(n);
}

void gate(Buffer& b, float rate, float duty) {
    for (size_t i = 0; i < b.size(); ++i) {
        float ph = static_cast<float>(i) * rate / kRate;
        ph -= std::floor(ph);
        if (ph >= duty) b[i] = 0.f;
    }
}

void lowPass(Buffer& b, float cutoff) {
    const float a = 1.f - std::exp(-kTau * cutoff / kRate);
    float y = 0.f;
    for (float& v : b) {
        y += a * (v - y);
        v = y;
    }
}

void highPass(Buffer& b, float cutoff) {
    const float a = 1.f - std::exp(-kTau * cutoff / kRate);
    float low = 0.f;
    for (float& v : b) {
        low += a * (v - low);
        // What remains after subtracting the low-passed signal is the high part.
        v -= low;
    }
}

void bandPass(Buffer& b, float centre, float q) {
    const float w = kTau * centre / kRate;
    const float alpha = std::sin(w) / (2.f * q);
    const float a0 = 1.f + alpha;
    // Dividing by a0 here saves doing it per sample. The gain is 1 at the centre and 0 for a
    // constant input; q must not be 0.
    const float b0 = alpha / a0, b2 = -alpha / a0;
    const float a1 = -2.f * std::cos(w) / a0, a2 = (1.f - alpha) / a0;
    float x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    for (float& v : b) {
        const float y = b0 * v + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = v;
        y2 = y1;
        y1 = y;
        v = y;
    }
}

void gain(Buffer& b, float g) {
    for (float& v : b) v *= g;
}

void mix(Buffer& dst, const Buffer& src, float at, float g) {
    const size_t off = frames(at);
    // Grows dst but never shortens it, so tails survive until fit cuts them.
    if (dst.size() < off + src.size()) dst.resize(off + src.size(), 0.f);
    for (size_t i = 0; i < src.size(); ++i) dst[off + i] += g * src[i];
}

void append(Buffer& dst, const Buffer& src) { dst.insert(dst.end(), src.begin(), src.end()); }

void normalize(Buffer& b, float peak) {
    float m = 0.f;
    for (float v : b) m = std::max(m, std::fabs(v));
    // Quiet buffers are scaled up as well as loud ones down; near silence is left alone to avoid
    // dividing by almost 0.
    if (m > 1e-9f) gain(b, peak / m);
}

void fit(Buffer& b, float seconds) { b.resize(frames(seconds), 0.f); }

void softClip(Buffer& b) {
    for (float& v : b) v = std::tanh(v);
}

}  // namespace eng::synth
