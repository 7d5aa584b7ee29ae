/*
 * Builds game sounds from nothing but oscillators, seeded noise and filters. Small helpers make
 * clicks, blips, thumps and shots, the recipe functions layer them with mix, and finish or
 * finishLoop gives an effect its exact length and peak, while song does the same job for music. A
 * constant table ties an id and variant to its recipe function, so nothing is rendered until a
 * sound is asked for. A request goes from SoundBank::get, which keeps finished sounds per bank, to
 * synthesizeSound, which keeps the raw buffers for the whole process behind a mutex. Seeds are
 * constants, so a recipe gives the same result on each run.
 */
#include "engine/audio/SoundRecipes.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <string>

namespace eng {
namespace {
using namespace synth;

// --- building blocks ------------------------------------------------------------------------------------

Buffer env(Buffer b, float tau, float attack = 0.002f) {
    decay(b, tau);
    fadeIn(b, attack);
    return b;
}

Buffer click(float seconds, uint32_t seed, float hp) {
    Buffer b = noise(seconds, seed);
    highPass(b, hp);
    // A time constant of a quarter of the length leaves about 2% of the level at the end (e^-4),
    // so the burst dies out by itself and the cut is not heard.
    decay(b, seconds / 4.f);
    return b;
}

Buffer blip(float hz, float seconds, Wave w = Wave::Sine) {
    Buffer b = tone(w, hz, hz, seconds);
    // The release takes the last half of the blip. At 0.035 s the attack and decay are over by
    // 0.0125 s, the level holds at 0.4 until 0.0175 s, then falls to zero.
    adsr(b, 0.002f, seconds * 0.3f, 0.4f, seconds * 0.5f);
    return b;
}

Buffer thump(float f0, float f1, float seconds) {
    Buffer b = tone(Wave::Sine, f0, f1, seconds, true);
    // Three time constants fit in the length, so about 5% of the level remains at the end. The
    // short fade-in afterwards softens the onset.
    decay(b, seconds / 3.f);
    fadeIn(b, 0.002f);
    return b;
}

// A low-passed noise burst lasting twice the tail, over a thump whose pitch falls from 1.5 times
// thumpHz to thumpHz. With a tail of 0.12 and 80 Hz that is 0.24 s of noise and 0.18 s of thump
// from 120 to 80 Hz. The result is normalized here so that callers can mix shots at a known level.
Buffer gunshot(uint32_t seed, float tail, float thumpHz, float lp) {
    Buffer b = noise(tail * 2.f, seed);
    lowPass(b, lp);
    decay(b, tail / 3.f);
    mix(b, thump(thumpHz * 1.5f, thumpHz, tail * 1.5f), 0.f, 0.8f);
    normalize(b);
    return b;
}

Buffer metalClick(uint32_t seed, float hz) {
    Buffer b = click(0.03f, seed, 3000.f);
    // The modulator at 1.41 times the carrier gives partials that are not multiples of hz, which
    // reads as metal. This layer is 0.06 s long against 0.03 s of click, so mix doubles the
    // buffer's length.
    mix(b, env(fm(hz, hz * 1.41f, 2.f, 0.2f, 0.06f), 0.015f), 0.f, 0.5f);
    return b;
}

Buffer finish(Buffer b, float seconds, float peak = 0.8f) {
    // The order matters: the length is set first so that the fade lands on the final end, and the
    // peak is set last so that neither the cut nor the fade can lower it. Clips under 0.04 s fade
    // over a quarter of their length instead of 10 ms.
    fit(b, seconds);
    fadeOut(b, std::min(0.01f, seconds / 4));
    normalize(b, peak);
    return b;
}

// A loop must end where it starts: no fade, exact length.
Buffer finishLoop(Buffer b, float seconds, float peak = 0.8f) {
    fit(b, seconds);
    normalize(b, peak);
    return b;
}

// --- music ----------------------------------------------------------------------------------------------

struct Style {
    float bpm;
    int roots[4];  // one chord root (MIDI) per bar
    bool minor;
    // The three patterns are read at indices 0 to 15 without a length check, so each needs at
    // least 16 characters. An 'x' is a hit and any other character a rest.
    const char* kick;  // 16 steps per bar
    const char* snare;
    const char* hat;
    // Mix gains of the four parts. A part at 0 is skipped altogether and costs no synthesis.
    float pad, arp, bass, lead;
};

Buffer drumKick() {
    return thump(130.f, 42.f, 0.3f);
}
Buffer drumSnare(uint32_t seed) {
    Buffer b = noise(0.2f, seed);
    bandPass(b, 1800.f, 0.8f);
    decay(b, 0.05f);
    mix(b, thump(220.f, 160.f, 0.1f), 0.f, 0.6f);
    return b;
}
Buffer drumHat(uint32_t seed) {
    Buffer b = noise(0.05f, seed);
    highPass(b, 6000.f);
    decay(b, 0.012f);
    return b;
}

// Renders four bars, one chord per bar, by mixing each note into one buffer at its start time. At
// 100 bpm a beat is 0.6 s, a bar 2.4 s, a step 0.15 s and the phrase 9.6 s.
Buffer phrase(const Style& s, bool withLead) {
    const float beat = 60.f / s.bpm;
    const float bar = 4.f * beat;
    const float step = beat / 4.f;
    const float len = 4.f * bar;
    Buffer out = silence(len);
    // Each drum is rendered once and mixed in at every hit; only the pitched parts are synthesized
    // note by note.
    const Buffer kick = drumKick(), snare = drumSnare(11), hat = drumHat(12);
    const int third = s.minor ? 3 : 4;
    for (int b = 0; b < 4; ++b) {
        const float t0 = b * bar;
        const int root = s.roots[b];
        // Root, third and fifth in semitones: root 60 gives 60, 64, 67 in major and 60, 63, 67 in
        // minor. The one minor flag applies to all four bars.
        const int chord[3] = {root, root + third, root + 7};
        if (s.pad > 0.f)
            for (int n : chord) {
                Buffer p = tone(Wave::Saw, noteHz(static_cast<float>(n)), noteHz(static_cast<float>(n)), bar);
                lowPass(p, 1200.f);
                adsr(p, 0.25f, 0.3f, 0.7f, 0.2f);
                mix(out, p, t0, s.pad);
            }
        if (s.arp > 0.f)
            for (int i = 0; i < 8; ++i) {
                // Eighth notes climb the chord an octave up, and the last two jump one octave
                // more. A major chord on 60 gives 72, 76, 79, 72, 76, 79, 84, 88.
                const int n = chord[i % 3] + 12 + (i >= 6 ? 12 : 0);
                Buffer a = tone(Wave::Square, noteHz(static_cast<float>(n)), noteHz(static_cast<float>(n)),
                                beat / 2.f, false, 0.25f);
                decay(a, 0.08f);
                fadeIn(a, 0.002f);
                fadeOut(a, 0.005f);
                mix(out, a, t0 + i * beat / 2.f, s.arp);
            }
        if (s.bass > 0.f)
            for (int i = 0; i < 4; ++i) {
                // Three beats on the root two octaves down, then the fifth above it on the fourth
                // beat: root 60 plays 36, 36, 36, 43.
                const float hz = noteHz(static_cast<float>(root - 24 + (i == 3 ? 7 : 0)));
                Buffer bs = tone(Wave::Saw, hz, hz, beat * 0.9f);
                lowPass(bs, 350.f);
                adsr(bs, 0.005f, 0.1f, 0.6f, 0.05f);
                mix(out, bs, t0 + i * beat, s.bass);
            }
        for (int i = 0; i < 16; ++i) {
            const float t = t0 + i * step;
            if (s.kick[i] == 'x') mix(out, kick, t, 0.7f);
            if (s.snare[i] == 'x') mix(out, snare, t, 0.45f);
            if (s.hat[i] == 'x') mix(out, hat, t, 0.25f);
        }
        if (withLead && s.lead > 0.f)
            for (int i = 0; i < 4; ++i) {
                // Steps through the chord two places at a time and starts one place further on in
                // each bar, so the tune varies while staying on chord notes. With root 60 in
                // major, bar 0 gives 84, 91, 88, 84.
                const int n = chord[(i * 2 + b) % 3] + 24;
                Buffer l = vibrato(Wave::Triangle, noteHz(static_cast<float>(n)), beat * 0.95f, 5.5f, 0.01f);
                adsr(l, 0.02f, 0.1f, 0.7f, 0.08f);
                mix(out, l, t0 + i * beat, s.lead);
            }
    }
    // A drum hit near the end can ring past the last bar, and mix grows the buffer for it. The 0.2
    // s snare on the last step at 95 bpm overruns by about 0.04 s. Without this cut, each appended
    // phrase would start late.
    fit(out, len);
    return out;
}

// 16 bars: the phrase four times, the lead in the second and fourth.
Buffer song(const Style& s) {
    const Buffer a = phrase(s, false);
    const Buffer b = phrase(s, true);
    Buffer out;
    out.reserve(a.size() * 4);
    append(out, a);
    append(out, b);
    append(out, a);
    append(out, b);
    // Clipping and normalizing happen after the phrases are joined, so one scale covers the whole
    // song and the phrases with the lead keep their level relative to those without it.
    softClip(out);
    normalize(out, 0.8f);
    return out;
}

Buffer musicMenu() {
    // Values follow the field order of Style. Sixteen bars at 100 bpm last 38.4 s.
    return song({100.f,
                 {60, 57, 53, 55},
                 false,
                 "x.......x.......",
                 "....x.......x...",
                 "..x...x...x...x.",
                 0.08f,
                 0.07f,
                 0.2f,
                 0.1f});
}
Buffer musicCity() {
    return song({95.f,
                 {57, 62, 55, 60},
                 false,
                 "x.....x...x.....",
                 "....x.......x..x",
                 "x.x.x.x.x.x.x.x.",
                 0.05f,
                 0.f,
                 0.25f,
                 0.08f});
}
Buffer musicDriving() {
    return song({128.f,
                 {52, 48, 55, 50},
                 true,
                 "x...x...x...x...",
                 "....x.......x...",
                 "xxxxxxxxxxxxxxxx",
                 0.04f,
                 0.06f,
                 0.3f,
                 0.12f});
}
Buffer musicFighting() {
    // The roots are low: 45 puts the bass at note 21, which is 27.5 Hz, so much of what is heard
    // there comes from the saw's harmonics below the 350 Hz filter.
    return song({110.f,
                 {45, 45, 48, 43},
                 true,
                 "x..x..x.x..x..x.",
                 "....x..x....x.xx",
                 "x.x.x.x.x.x.x.x.",
                 0.05f,
                 0.f,
                 0.3f,
                 0.1f});
}

// --- effects --------------------------------------------------------------------------------------------

Buffer button1() {
    Buffer b = click(0.005f, 1, 2000.f);
    mix(b, blip(2000.f, 0.035f), 0.004f, 0.6f);
    return finish(b, 0.04f);
}
Buffer button2() {
    Buffer b = blip(1200.f, 0.02f);
    mix(b, blip(1200.f, 0.02f), 0.035f, 0.8f);
    return finish(b, 0.06f, 0.6f);
}
Buffer getItem() {
    Buffer b;
    const float notes[3] = {84, 88, 91};  // C6 E6 G6
    // Starting from an empty buffer works because mix grows it. Notes of 0.1 s start 0.08 s apart
    // and so overlap slightly; the last would end at 0.26 s and is trimmed to 0.25 s by finish.
    for (int i = 0; i < 3; ++i)
        mix(b, env(tone(Wave::Square, noteHz(notes[i]), noteHz(notes[i]), 0.1f, false, 0.3f), 0.05f),
            i * 0.08f, 0.6f);
    return finish(b, 0.25f);
}
Buffer upgrade() {
    Buffer b = tone(Wave::Saw, 400.f, 1600.f, 0.6f, true);
    lowPass(b, 3000.f);
    Buffer shimmer = tone(Wave::Sine, 3200.f, 4800.f, 0.6f);
    // At 20 Hz and half duty the shimmer is on for 25 ms and off for 25 ms. It is gated before the
    // mix so that the sweep underneath stays continuous.
    gate(shimmer, 20.f, 0.5f);
    mix(b, shimmer, 0.f, 0.2f);
    adsr(b, 0.02f, 0.1f, 0.8f, 0.2f);
    return finish(b, 0.6f);
}
Buffer numRoll() {
    Buffer b = silence(1.f);
    // Ticks come every 40 ms. The last starts at 0.96 s and ends at 0.972 s, so the spacing stays
    // even when the loop wraps to the tick at 0.
    for (int i = 0; i < 25; ++i) mix(b, blip(1800.f, 0.012f, Wave::Square), i / 25.f, 0.5f);
    return finishLoop(b, 1.f, 0.6f);
}
Buffer pickItem() {
    Buffer b = env(tone(Wave::Sine, 1500.f, 1500.f, 0.2f), 0.06f);
    mix(b, env(tone(Wave::Sine, 3000.f, 3000.f, 0.2f), 0.04f), 0.f, 0.4f);
    return finish(b, 0.2f);
}
Buffer pickCash() {
    Buffer b = env(fm(noteHz(83), noteHz(83) * 3.5f, 3.f, 0.5f, 0.15f), 0.05f);    // B5
    mix(b, env(fm(noteHz(88), noteHz(88) * 3.5f, 3.f, 0.5f, 0.2f), 0.07f), 0.1f);  // E6
    return finish(b, 0.3f);
}
Buffer handGun() {
    return finish(gunshot(9, 0.12f, 80.f, 5000.f), 0.3f, 0.9f);
}
Buffer machineGun() {
    Buffer b = silence(0.5f);
    const Buffer shot = gunshot(10, 0.05f, 90.f, 4500.f);
    // A shot with a 0.05 s tail is exactly 0.1 s long, the same as the spacing, so five of them
    // fill the half second without overlap and the loop repeats at the same rate. Changing the
    // tail or the spacing means changing the loop length too.
    for (int i = 0; i < 5; ++i) mix(b, shot, i * 0.1f, 0.9f);
    return finishLoop(b, 0.5f, 0.9f);
}
Buffer engine() {
    // All three oscillators complete whole cycles in one second (40, 80 and 120), so their phases
    // line up again at the loop point. A frequency with a fractional cycle count would jump there.
    Buffer b = tone(Wave::Saw, 40.f, 40.f, 1.f);
    mix(b, tone(Wave::Square, 80.f, 80.f, 1.f), 0.f, 0.3f);
    mix(b, tone(Wave::Sine, 120.f, 120.f, 1.f), 0.f, 0.2f);
    lowPass(b, 600.f);
    return finishLoop(b, 1.f, 0.7f);
}
Buffer throttle() {
    // Starts at the 40 and 80 Hz of the engine loop. Both sweeps are linear and end at 90 and 180
    // Hz, which keeps the square an octave above the saw throughout.
    Buffer b = tone(Wave::Saw, 40.f, 90.f, 0.7f);
    mix(b, tone(Wave::Square, 80.f, 180.f, 0.7f), 0.f, 0.3f);
    lowPass(b, 900.f);
    adsr(b, 0.03f, 0.1f, 0.9f, 0.15f);
    return finish(b, 0.7f);
}
Buffer brake() {
    Buffer b = noise(0.7f, 13);
    bandPass(b, 2500.f, 12.f);
    Buffer squeal = vibrato(Wave::Sine, 2500.f, 0.7f, 7.f, 0.02f);
    mix(b, squeal, 0.f, 0.15f);
    adsr(b, 0.03f, 0.1f, 0.8f, 0.2f);
    return finish(b, 0.7f);
}
Buffer hitHuman() {
    Buffer b = thump(120.f, 50.f, 0.15f);
    Buffer wet = noise(0.08f, 14);
    lowPass(wet, 900.f);
    decay(wet, 0.02f);
    mix(b, wet, 0.f, 0.6f);
    return finish(b, 0.15f);
}
Buffer hitCar() {
    return finish(env(fm(1800.f, 1800.f * 1.4f, 4.f, 0.5f, 0.2f), 0.06f), 0.2f);
}
Buffer hitWall() {
    Buffer b = click(0.03f, 15, 1500.f);
    Buffer whine = tone(Wave::Sine, 3000.f, 1200.f, 0.2f, true);
    decay(whine, 0.08f);
    mix(b, whine, 0.03f, 0.4f);
    return finish(b, 0.25f);
}
Buffer slotStick() {
    Buffer b;
    // The clicks share a pitch but use seeds 16 to 21, so their noise differs. The last starts at
    // 0.225 s, and the thump runs from 0.28 s to the end at 0.4 s.
    for (int i = 0; i < 6; ++i) mix(b, metalClick(16 + static_cast<uint32_t>(i), 2200.f), i * 0.045f);
    mix(b, thump(150.f, 70.f, 0.12f), 0.28f, 0.9f);
    return finish(b, 0.4f);
}
Buffer slotRoll() {
    Buffer b = noise(1.f, 17);
    bandPass(b, 900.f, 2.f);
    // Lowers the rumble before the ticks are added, so that they stand out from it. The later
    // normalize keeps that balance.
    gain(b, 0.3f);
    for (int i = 0; i < 30; ++i) mix(b, click(0.01f, 18, 2500.f), i / 30.f, 0.6f);
    return finishLoop(b, 1.f, 0.6f);
}
Buffer slotStop() {
    Buffer b = thump(160.f, 120.f, 0.15f);
    mix(b, click(0.01f, 19, 3000.f), 0.f, 0.5f);
    return finish(b, 0.15f);
}
Buffer countDown() {
    Buffer b = tone(Wave::Square, 880.f, 880.f, 0.12f, false, 0.5f);
    lowPass(b, 3000.f);
    adsr(b, 0.003f, 0.02f, 0.8f, 0.02f);
    return finish(b, 0.12f, 0.6f);
}
Buffer star() {
    Buffer b;
    const float notes[4] = {96, 91, 88, 84};
    for (int i = 0; i < 4; ++i)
        mix(b, env(tone(Wave::Sine, noteHz(notes[i]), noteHz(notes[i]), 0.25f), 0.08f), i * 0.05f, 0.5f);
    return finish(b, 0.4f);
}
Buffer explode() {
    Buffer b = noise(1.7f, 20);
    lowPass(b, 700.f);
    decay(b, 0.45f);
    mix(b, thump(60.f, 40.f, 1.2f), 0.f, 1.f);
    // Noise and thump can add up beyond 1. Saturating here rounds those peaks, where normalizing
    // alone would only scale them down.
    softClip(b);
    return finish(b, 1.7f, 0.95f);
}
Buffer reload() {
    Buffer b;
    mix(b, metalClick(21, 1500.f), 0.f);
    mix(b, metalClick(22, 1300.f), 0.2f);
    mix(b, metalClick(23, 1900.f), 0.4f);
    return finish(b, 0.5f);
}
Buffer carLaunch() {
    Buffer b = noise(0.7f, 24);
    lowPass(b, 500.f);
    gate(b, 12.f, 0.45f);
    Buffer catching = tone(Wave::Saw, 30.f, 45.f, 0.5f);
    mix(catching, tone(Wave::Square, 60.f, 90.f, 0.5f), 0.f, 0.3f);
    lowPass(catching, 700.f);
    fadeIn(catching, 0.1f);
    // The engine part begins exactly where the 0.7 s of gated noise stops, and its 0.5 s bring the
    // total to the 1.2 s asked of finish.
    mix(b, catching, 0.7f);
    return finish(b, 1.2f);
}
Buffer pauseChime() {
    Buffer b = env(tone(Wave::Sine, noteHz(76), noteHz(76), 0.15f), 0.06f);     // E5
    mix(b, env(tone(Wave::Sine, noteHz(69), noteHz(69), 0.15f), 0.06f), 0.1f);  // A4
    return finish(b, 0.25f);
}
Buffer carHitCar() {
    Buffer b = noise(0.6f, 25);
    lowPass(b, 2500.f);
    decay(b, 0.12f);
    const float ring[3] = {523.f, 1187.f, 1871.f};
    for (float f : ring) mix(b, env(fm(f, f * 1.37f, 2.f, 0.3f, 0.6f), 0.15f), 0.f, 0.25f);
    return finish(b, 0.6f, 0.9f);
}
Buffer carHitHuman() {
    Buffer b = thump(90.f, 60.f, 0.2f);
    mix(b, click(0.05f, 26, 800.f), 0.f, 0.5f);
    return finish(b, 0.2f);
}
Buffer carHitWall() {
    Buffer b = noise(0.4f, 27);
    lowPass(b, 400.f);
    decay(b, 0.1f);
    mix(b, thump(70.f, 45.f, 0.3f), 0.f, 0.6f);
    return finish(b, 0.4f);
}
Buffer aiMachineGun() {
    Buffer b;
    const Buffer shot = gunshot(28, 0.05f, 70.f, 2500.f);
    // Unlike the looping gun, these 0.1 s shots start 0.09 s apart and overlap a little. The burst
    // ends at 0.28 s, and finish pads it to 0.3 s.
    for (int i = 0; i < 3; ++i) mix(b, shot, i * 0.09f, 0.9f);
    return finish(b, 0.3f, 0.8f);
}
Buffer punchPerson() {
    Buffer b = thump(100.f, 60.f, 0.12f);
    Buffer slap = noise(0.03f, 29);
    bandPass(slap, 1500.f, 1.f);
    decay(slap, 0.008f);
    mix(b, slap, 0.f, 0.7f);
    return finish(b, 0.12f);
}
Buffer starLabel() {
    Buffer b;
    const float triad[3] = {72, 76, 79};
    for (int i = 0; i < 3; ++i) {
        // Each later note is shorter by its own delay: 0.8, 0.72 and 0.64 s starting at 0, 0.08
        // and 0.16 s. All three therefore end together at 0.8 s, and their releases coincide.
        Buffer n = tone(Wave::Saw, noteHz(triad[i]), noteHz(triad[i]), 0.8f - i * 0.08f);
        lowPass(n, 4000.f);
        adsr(n, 0.01f, 0.15f, 0.6f, 0.25f);
        mix(b, n, i * 0.08f, 0.4f);
    }
    return finish(b, 0.8f);
}

// A voice: a pulse train through two formant band-passes, the pitch and first formant moving.
Buffer voiceSound(float f0, float f1, float formantA0, float formantA1, float formantB, float seconds,
                  uint32_t seed) {
    // With a duty of 0.15 the wave averages -0.7 rather than 0. The band-passes below block that
    // constant offset.
    Buffer b = tone(Wave::Square, f0, f1, seconds, false, 0.15f);
    Buffer breath = noise(seconds, seed);
    mix(b, breath, 0.f, 0.08f);
    // The first formant moves in one step at the midpoint, since the halves are filtered
    // separately. For an odd length the second half takes the extra sample: 0.25 s is 5513
    // samples, split into 2756 and 2757, so the joined parts keep the full length.
    const size_t half = b.size() / 2;
    Buffer first(b.begin(), b.begin() + static_cast<long>(half));
    Buffer second(b.begin() + static_cast<long>(half), b.end());
    Buffer a1 = first, a2 = second, c1 = first, c2 = second;
    bandPass(a1, formantA0, 5.f);
    bandPass(a2, formantA1, 5.f);
    bandPass(c1, formantB, 6.f);
    bandPass(c2, formantB, 6.f);
    Buffer out = a1;
    append(out, a2);
    Buffer upper = c1;
    append(upper, c2);
    mix(out, upper, 0.f, 0.5f);
    // The envelope goes on after the halves are joined, so it spans the whole voice; the release
    // covers its last 40%.
    adsr(out, 0.02f, 0.05f, 0.8f, seconds * 0.4f);
    return out;
}
Buffer manPunched() {
    return finish(voiceSound(110.f, 95.f, 600.f, 500.f, 1100.f, 0.25f, 30), 0.25f);
}
Buffer womenPunched() {
    return finish(voiceSound(220.f, 190.f, 800.f, 650.f, 1500.f, 0.25f, 31), 0.25f);
}
Buffer manScream() {
    return finish(voiceSound(150.f, 200.f, 700.f, 900.f, 1200.f, 0.7f, 32), 0.7f);
}
Buffer manScream2() {
    return finish(voiceSound(170.f, 140.f, 500.f, 750.f, 2300.f, 0.7f, 33), 0.7f);
}
Buffer womenScream() {
    return finish(voiceSound(350.f, 500.f, 900.f, 1100.f, 2600.f, 0.8f, 34), 0.8f);
}
Buffer womenScream2() {
    return finish(voiceSound(480.f, 380.f, 1000.f, 750.f, 2800.f, 0.8f, 35), 0.8f);
}
Buffer carAlarm() {
    Buffer b = tone(Wave::Square, 400.f, 400.f, 0.2f);
    append(b, tone(Wave::Square, 500.f, 500.f, 0.2f));
    lowPass(b, 2500.f);
    return finish(b, 0.4f, 0.6f);
}

// The id and variant pair is the key and must be unique, because the lookup returns the first
// match. The loop and music flags only describe the sound; a recipe picks finish or finishLoop
// itself, so a new looping entry needs both to agree.
constexpr SoundRecipe kRecipes[] = {
    {0, 0, "MENU", true, true, musicMenu},
    {1, 0, "CITY", true, true, musicCity},
    {2, 0, "BUTTON1", false, false, button1},
    {3, 0, "BUTTON2", false, false, button2},
    {4, 0, "GET_ITEM", false, false, getItem},
    {5, 0, "UPGRADE", false, false, upgrade},
    {6, 0, "NUM_ROLL", true, false, numRoll},
    {7, 0, "PICK_ITEM", false, false, pickItem},
    {8, 0, "PICK_CASH", false, false, pickCash},
    {9, 0, "HANDGUN", false, false, handGun},
    {10, 0, "MACHINE_GUN", true, false, machineGun},
    {11, 0, "ENGINE", true, false, engine},
    {12, 0, "THROTTE", false, false, throttle},
    {13, 0, "BRAKE", false, false, brake},
    {14, 0, "HIT_HUMAN", false, false, hitHuman},
    {15, 0, "HIT_CAR", false, false, hitCar},
    {16, 0, "HIT_WALL", false, false, hitWall},
    {17, 0, "SLOT_STICK", false, false, slotStick},
    {18, 0, "SLOT_ROLL", true, false, slotRoll},
    {19, 0, "SLOT_STOP", false, false, slotStop},
    {20, 0, "COUNT_DOWN", false, false, countDown},
    {21, 0, "STAR", false, false, star},
    {22, 0, "EXPLODE", false, false, explode},
    {23, 0, "RELOAD", false, false, reload},
    {24, 0, "CAR_LAUNCH", false, false, carLaunch},
    {25, 0, "PAUSE", false, false, pauseChime},
    {26, 0, "CAR_HIT_CAR", false, false, carHitCar},
    {27, 0, "CAR_HIT_HUMAN", false, false, carHitHuman},
    {28, 0, "CAR_HIT_WALL", false, false, carHitWall},
    {29, 0, "AIMACHINEGUN", false, false, aiMachineGun},
    {31, 0, "DRIVING", true, true, musicDriving},
    {32, 0, "FIGHTING", true, true, musicFighting},
    {33, 0, "PUNCH_PERSON", false, false, punchPerson},
    {34, 0, "STAR_LABEL", false, false, starLabel},
    {35, 0, "MANPUNCHED", false, false, manPunched},
    {36, 0, "WOMENPUNCHED", false, false, womenPunched},
    {37, 0, "MANSCREAM", false, false, manScream},
    {37, 1, "MANSCREAM2", false, false, manScream2},
    {38, 0, "WOMENSCREAM", false, false, womenScream},
    {38, 1, "WOMENSCREAM2", false, false, womenScream2},
    {39, 0, "CARALARM", false, false, carAlarm},
};
}  // namespace

std::span<const SoundRecipe> soundRecipes() {
    return kRecipes;
}

// A linear search over the table. The pointer refers to static data and stays valid for the whole
// run.
const SoundRecipe* findSoundRecipe(int id, int variant) {
    for (const SoundRecipe& r : kRecipes)
        if (r.id == id && r.variant == variant) return &r;
    return nullptr;
}

std::shared_ptr<Sound> synthesizeSound(int id, int variant) {
    const SoundRecipe* r = findSoundRecipe(id, variant);
    if (!r) return nullptr;
    // The recipes are fixed, so each is synthesized once per process (the menu music alone takes a large
    // share of a scene load); every bank still gets a sound object of its own.
    static std::mutex lock;
    static std::map<std::pair<int, int>, Buffer> made;
    // One lock covers the lookup, the synthesis and the conversion, so two threads asking for the
    // same sound cannot both render it. A long first render also holds up requests for other ids.
    std::lock_guard<std::mutex> hold(lock);
    auto it = made.find({id, variant});
    if (it == made.end()) it = made.emplace(std::make_pair(id, variant), r->make()).first;
    return Sound::fromSamples(it->second, synth::kRate, r->name);
}

std::shared_ptr<Sound> SoundBank::get(int id, int variant) {
    auto key = std::make_pair(id, variant);
    if (auto it = sounds_.find(key); it != sounds_.end()) return it->second;
    auto s = synthesizeSound(id, variant);
    // A null result is not stored, so size() counts only real sounds and an unknown id is looked
    // up afresh each time.
    if (s) sounds_.emplace(key, s);
    return s;
}

void SoundBank::makeAll() {
    for (const SoundRecipe& r : kRecipes) get(r.id, r.variant);
}

}  // namespace eng
