#pragma once
// A sound source on a node. All sound is 2D. Voices follow the real clock, not the time scale, and stop
// when their node deactivates or is destroyed.
#include <memory>

#include "engine/audio/Sound.h"
#include "engine/core/Comp.h"

namespace eng {

class Audio;

enum class VoiceGroup { Music, Effects };

class Voice : public Comp {
    ENG_COMP(Voice, Comp)
public:
    static void reflect(Reflect<Voice>& r);

    const std::shared_ptr<const Sound>& sound() const { return sound_; }
    /// Takes effect at the next play.
    void setSound(std::shared_ptr<const Sound> s) { sound_ = std::move(s); }
    /// A sound of the recipe table by id (and variant), taken from the module's bank at the next play when
    /// no sound is set; -1 for none.
    int soundId() const { return soundId_; }
    void setSoundId(int id, int variant = 0) {
        soundId_ = id;
        variant_ = variant;
    }
    bool loop() const { return loop_; }
    void setLoop(bool on);
    /// 0..1, immediate.
    float volume() const { return volume_; }
    void setVolume(float v);
    /// Above 0, immediate; also scales how fast position() moves.
    float pitch() const { return pitch_; }
    void setPitch(float p);
    bool playOnEnable() const { return playOnEnable_; }
    void setPlayOnEnable(bool on) { playOnEnable_ = on; }
    VoiceGroup group() const { return group_; }
    void setGroup(VoiceGroup g);

    /// Playing: restarts from 0. Paused: resumes. Stopped: starts from 0. Nothing on an inactive node.
    void play();
    /// Stops and rewinds to 0.
    void stop();
    /// Holds the position.
    void pause();
    /// True only while advancing: false when paused, stopped or finished.
    bool isPlaying() const;
    bool isPaused() const;
    /// Seconds; held while paused, 0 after a stop or a one-shot's end.
    float position() const;

    void onEnabled() override;
    void onDisabled() override;

private:
    friend class Audio;
    enum class State { Stopped, Playing, Paused };
    Audio* audio() const;
    // The module took the channel back (ended, or yielded to another voice).
    void lostChannel();

    std::shared_ptr<const Sound> sound_;
    int soundId_ = -1;
    int variant_ = 0;
    bool loop_ = false;
    float volume_ = 1.f;
    float pitch_ = 1.f;
    bool playOnEnable_ = false;
    VoiceGroup group_ = VoiceGroup::Effects;
    State state_ = State::Stopped;
    int channel_ = -1;
};

}  // namespace eng
