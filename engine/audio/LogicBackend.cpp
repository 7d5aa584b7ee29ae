/*
 * Plays sounds as bookkeeping only: a channel is Idle, Playing or Paused and holds a position in
 * seconds. Starting works from any state, pausing and resuming only switch between Playing and
 * Paused, and a stop or the end of a one-shot leads back to Idle. Positions move on only in
 * advance.
 */
#include "engine/audio/LogicBackend.h"

#include <cmath>

#include "engine/audio/Sound.h"

namespace eng {

LogicBackend::LogicBackend(int channels) : ch_(static_cast<size_t>(channels > 0 ? channels : 1)) {}

void LogicBackend::start(int ch, const std::shared_ptr<const Sound>& s, bool loop, float gain, float pitch,
                         float offset) {
    if (!valid(ch) || !s) return;
    Channel& c = ch_[static_cast<size_t>(ch)];
    c.sound = s;
    c.loop = loop;
    c.gain = gain;
    c.pitch = pitch;
    // A negative or NaN offset starts at 0. One beyond the end is kept, and the next advance ends
    // or wraps it.
    c.pos = offset > 0.f ? offset : 0.0;
    c.state = St::Playing;
}

void LogicBackend::pause(int ch) {
    if (valid(ch) && ch_[static_cast<size_t>(ch)].state == St::Playing) ch_[static_cast<size_t>(ch)].state = St::Paused;
}

void LogicBackend::resume(int ch) {
    if (valid(ch) && ch_[static_cast<size_t>(ch)].state == St::Paused) ch_[static_cast<size_t>(ch)].state = St::Playing;
}

void LogicBackend::stop(int ch) {
    if (!valid(ch)) return;
    Channel& c = ch_[static_cast<size_t>(ch)];
    c.state = St::Idle;
    c.pos = 0.0;
    c.sound.reset();
}

void LogicBackend::setGain(int ch, float gain) {
    if (valid(ch)) ch_[static_cast<size_t>(ch)].gain = gain;
}
void LogicBackend::setPitch(int ch, float pitch) {
    if (valid(ch)) ch_[static_cast<size_t>(ch)].pitch = pitch;
}
void LogicBackend::setLoop(int ch, bool loop) {
    if (valid(ch)) ch_[static_cast<size_t>(ch)].loop = loop;
}

bool LogicBackend::active(int ch) const { return valid(ch) && ch_[static_cast<size_t>(ch)].state != St::Idle; }

float LogicBackend::position(int ch) const {
    return valid(ch) ? static_cast<float>(ch_[static_cast<size_t>(ch)].pos) : 0.f;
}

float LogicBackend::gain(int ch) const { return valid(ch) ? ch_[static_cast<size_t>(ch)].gain : 0.f; }

void LogicBackend::advance(double realSeconds) {
    // Written as a negation so that NaN is turned away along with zero and negative steps.
    if (!(realSeconds > 0.0)) return;
    for (Channel& c : ch_) {
        if (c.state != St::Playing) continue;
        const double len = c.sound ? c.sound->length() : 0.0;
        c.pos += realSeconds * c.pitch;
        // A missing or empty sound ends here even when looping, as fmod by a zero length would
        // give NaN.
        if (len <= 0.0 || c.pos >= len) {
            if (c.loop && len > 0.0) {
                // Copes with steps longer than the sound: position 1.3 in a 0.5 s loop becomes
                // 0.3.
                c.pos = std::fmod(c.pos, len);
            } else {
                c.state = St::Idle;
                c.pos = 0.0;
                c.sound.reset();
            }
        }
    }
}

}  // namespace eng
