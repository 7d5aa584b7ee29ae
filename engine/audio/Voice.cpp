/*
 * Plays one sound for a node through a channel borrowed from the audio module. The setters store
 * their value and pass it on only while a channel is held; play applies the stored values when it
 * starts one. channel_ is -1 when none is held, and state_ records what was last asked for, so
 * whether a one-shot has ended must be asked of the backend. Whatever play acquires goes back
 * through stop, or is dropped by lostChannel.
 */
#include "engine/audio/Voice.h"

#include <cmath>

#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"

ENG_ENUM(eng::VoiceGroup, {eng::VoiceGroup::Music, "Music"}, {eng::VoiceGroup::Effects, "Effects"})

namespace eng {

ENG_REGISTER(Voice)

void Voice::reflect(Reflect<Voice>& r) {
    r.field("soundId", &Voice::soundId_)
        .field("variant", &Voice::variant_)
        .field("loop", &Voice::loop_)
        .field("volume", &Voice::volume_)
        .field("pitch", &Voice::pitch_)
        .field("playOnEnable", &Voice::playOnEnable_)
        .field("group", &Voice::group_);
}

// Null without a node or an audio module, so callers check it each time.
Audio* Voice::audio() const { return node() ? engine().get<Audio>() : nullptr; }

void Voice::setLoop(bool on) {
    loop_ = on;
    if (Audio* a = audio(); a && channel_ >= 0) a->backend().setLoop(channel_, on);
}

void Voice::setVolume(float v) {
    // Clamps to 0..1, and a non-finite value becomes silence. The backend gets gainOf rather than
    // this raw volume.
    volume_ = std::isfinite(v) ? (v < 0.f ? 0.f : v > 1.f ? 1.f : v) : 0.f;
    if (Audio* a = audio(); a && channel_ >= 0) a->backend().setGain(channel_, a->gainOf(*this));
}

void Voice::setPitch(float p) {
    // Zero or negative pitch would freeze or reverse the source; keep a small positive floor.
    pitch_ = std::isfinite(p) && p > 0.01f ? p : 0.01f;
    if (Audio* a = audio(); a && channel_ >= 0) a->backend().setPitch(channel_, pitch_);
}

void Voice::setGroup(VoiceGroup g) {
    group_ = g;
    if (Audio* a = audio(); a && channel_ >= 0) a->backend().setGain(channel_, a->gainOf(*this));
}

void Voice::play() {
    if (!isLive()) {
        Log::debug("voice on inactive " + (node() ? node()->path() : std::string("?")) + " not played");
        return;
    }
    Audio* a = audio();
    if (!a) {
        Log::once("voice-no-audio", "no sound module: voices are silent");
        return;
    }
    // The sound is fetched on first play and then kept; a negative soundId_ fetches nothing.
    if (!sound_ && soundId_ >= 0) sound_ = a->bank().get(soundId_, variant_);
    if (!sound_) {
        Log::once("voice-no-sound:" + node()->path(), "voice on " + node()->path() + " has no sound");
        return;
    }
    // Values read from files skip the setters' checks.
    setPitch(pitch_);
    SoundBackend& b = a->backend();
    // A paused voice continues from where it was. In the other cases the sound starts from 0.
    if (state_ == State::Paused && channel_ >= 0 && b.active(channel_)) {
        b.resume(channel_);
        state_ = State::Playing;
        return;
    }
    // A channel that is still sounding is reused and restarted. One whose sound has ended is
    // released before a new one is acquired, so the voice never holds two.
    if (channel_ < 0 || !b.active(channel_)) {
        if (channel_ >= 0) a->release(channel_);
        channel_ = a->acquire(*this);
        if (channel_ < 0) {
            state_ = State::Stopped;
            return;
        }
    }
    b.start(channel_, sound_, loop_, a->gainOf(*this), pitch_, 0.f);
    state_ = State::Playing;
}

void Voice::stop() {
    if (channel_ >= 0) {
        if (Audio* a = audio()) {
            // The channel is silenced before it is released, so that it is not handed on while
            // still sounding.
            a->backend().stop(channel_);
            a->release(channel_);
        }
    }
    channel_ = -1;
    state_ = State::Stopped;
}

void Voice::pause() {
    if (state_ != State::Playing || channel_ < 0) return;
    Audio* a = audio();
    if (!a) return;
    // A one-shot may have ended while state_ still says Playing. Stopping then gives the channel
    // back instead of marking a finished sound as paused.
    if (!a->backend().active(channel_)) {
        stop();
        return;
    }
    a->backend().pause(channel_);
    state_ = State::Paused;
}

bool Voice::isPlaying() const {
    if (state_ != State::Playing || channel_ < 0) return false;
    Audio* a = audio();
    return a && a->backend().active(channel_);
}

bool Voice::isPaused() const { return state_ == State::Paused && channel_ >= 0; }

float Voice::position() const {
    if (state_ == State::Stopped || channel_ < 0) return 0.f;
    Audio* a = audio();
    if (!a || !a->backend().active(channel_)) return 0.f;
    return a->backend().position(channel_);
}

// Forgets the channel without stopping or releasing it, unlike stop, so the caller must deal with
// the channel itself.
void Voice::lostChannel() {
    channel_ = -1;
    state_ = State::Stopped;
}

void Voice::onEnabled() {
    if (playOnEnable_) play();
}

// This also ends a paused voice, so enabling it again does not resume it; with playOnEnable_ set
// it starts from the beginning.
void Voice::onDisabled() { stop(); }

}  // namespace eng
