#pragma once
// What the sound module needs of an output: a fixed number of channels, each sounding one clip with gain,
// pitch and loop, paused or stopped on request, reporting whether it still sounds and where it is.
#include <memory>

namespace eng {

class Sound;

class SoundBackend {
public:
    virtual ~SoundBackend() = default;
    virtual const char* name() const = 0;
    /// Channels that can sound at once.
    virtual int channels() const = 0;
    /// Starts a channel at offset seconds into the sound, replacing whatever it played.
    virtual void start(int ch, const std::shared_ptr<const Sound>& s, bool loop, float gain, float pitch,
                       float offset) = 0;
    virtual void pause(int ch) = 0;
    virtual void resume(int ch) = 0;
    /// Stops and rewinds; the channel is free afterwards.
    virtual void stop(int ch) = 0;
    virtual void setGain(int ch, float gain) = 0;
    virtual void setPitch(int ch, float pitch) = 0;
    virtual void setLoop(int ch, bool loop) = 0;
    /// Playing or paused; false once a one-shot has ended or after stop.
    virtual bool active(int ch) const = 0;
    /// Seconds into the sound.
    virtual float position(int ch) const = 0;
    /// Moves the backend's own clock on by that many real seconds (the logic backend advances here).
    virtual void advance(double /*realSeconds*/) {}
};

}  // namespace eng
