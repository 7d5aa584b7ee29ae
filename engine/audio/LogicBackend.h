#pragma once
// The deterministic output: no device, positions advance with the real clock the engine hands in. Used
// headless and in tests.
#include <vector>

#include "engine/audio/SoundBackend.h"

namespace eng {

class LogicBackend final : public SoundBackend {
public:
    explicit LogicBackend(int channels = 32);
    const char* name() const override { return "logic"; }
    int channels() const override { return static_cast<int>(ch_.size()); }
    void start(int ch, const std::shared_ptr<const Sound>& s, bool loop, float gain, float pitch,
               float offset) override;
    void pause(int ch) override;
    void resume(int ch) override;
    void stop(int ch) override;
    void setGain(int ch, float gain) override;
    void setPitch(int ch, float pitch) override;
    void setLoop(int ch, bool loop) override;
    bool active(int ch) const override;
    float position(int ch) const override;
    void advance(double realSeconds) override;

    /// The gain a channel sounds at (what a listener would hear).
    float gain(int ch) const;

private:
    enum class St { Idle, Playing, Paused };
    struct Channel {
        std::shared_ptr<const Sound> sound;
        bool loop = false;
        float gain = 1.f;
        float pitch = 1.f;
        double pos = 0.0;
        St state = St::Idle;
    };
    bool valid(int ch) const { return ch >= 0 && ch < static_cast<int>(ch_.size()); }
    std::vector<Channel> ch_;
};

}  // namespace eng
