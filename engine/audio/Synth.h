#pragma once
// A small synthesis kit for the game's sounds: oscillators with sweeps, noise, FM, envelopes, filters and
// mixing, on float buffers at 22 050 Hz. Deterministic: noise comes from its own seeded generator.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace eng::synth {

inline constexpr int kRate = 22050;
using Buffer = std::vector<float>;

enum class Wave { Sine, Square, Saw, Triangle };

/// Samples in that many seconds (at least 0).
size_t frames(float seconds);
/// Frequency of a MIDI note (69 = A4 = 440 Hz).
float noteHz(float midi);

Buffer silence(float seconds);
/// An oscillator sweeping from f0 to f1 Hz over its length (exponentially when expo); duty for squares.
Buffer tone(Wave w, float f0, float f1, float seconds, bool expo = false, float duty = 0.5f);
/// An oscillator at f Hz with vibrato of depth (fraction of f) at rate Hz.
Buffer vibrato(Wave w, float f, float seconds, float rate, float depth);
/// Two-operator FM: carrier and modulator in Hz, the index moving from index0 to index1.
Buffer fm(float carrier, float modulator, float index0, float index1, float seconds);
/// White noise in -1..1.
Buffer noise(float seconds, uint32_t seed);

// Envelopes, in place.
/// Linear attack, decay to the sustain level, release over the last r seconds.
void adsr(Buffer& b, float a, float d, float s, float r);
/// Exponential decay with time constant tau seconds.
void decay(Buffer& b, float tau);
/// Linear fade-in over seconds.
void fadeIn(Buffer& b, float seconds);
/// Linear fade-out over the last seconds.
void fadeOut(Buffer& b, float seconds);
/// Multiplies by a square gate: on for duty of each period at rate Hz.
void gate(Buffer& b, float rate, float duty);

// Filters, in place.
void lowPass(Buffer& b, float cutoff);
void highPass(Buffer& b, float cutoff);
/// Resonant band-pass (biquad) around centre Hz with quality q.
void bandPass(Buffer& b, float centre, float q);

// Mixing.
void gain(Buffer& b, float g);
/// Adds src into dst starting at `at` seconds, growing dst when needed.
void mix(Buffer& dst, const Buffer& src, float at = 0.f, float g = 1.f);
/// Appends src to dst.
void append(Buffer& dst, const Buffer& src);
/// Scales so the largest magnitude is peak (silence stays silent).
void normalize(Buffer& b, float peak = 0.9f);
/// Pads with silence or cuts to exactly that many seconds.
void fit(Buffer& b, float seconds);
/// Gentle saturation that keeps values inside -1..1.
void softClip(Buffer& b);

}  // namespace eng::synth
