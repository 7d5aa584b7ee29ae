#pragma once
// OpenAL Soft output for the windowed game: one AL source per channel, one AL buffer per sound.
#include <map>
#include <memory>
#include <vector>

#include "engine/audio/SoundBackend.h"

namespace eng {

class OpenAlBackend final : public SoundBackend {
public:
    /// Opens the named device (null: the default). ok() is false when no device or context can be made.
    explicit OpenAlBackend(const char* device = nullptr, int channels = 32);
    ~OpenAlBackend() override;
    OpenAlBackend(const OpenAlBackend&) = delete;
    OpenAlBackend& operator=(const OpenAlBackend&) = delete;

    bool ok() const { return ctx_ != nullptr && !sources_.empty(); }
    const char* name() const override { return "openal"; }
    int channels() const override { return static_cast<int>(sources_.size()); }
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

private:
    bool valid(int ch) const { return ch >= 0 && ch < static_cast<int>(sources_.size()); }
    unsigned bufferFor(const std::shared_ptr<const Sound>& s);

    void* dev_ = nullptr;  // ALCdevice*
    void* ctx_ = nullptr;  // ALCcontext*
    std::vector<unsigned> sources_;
    struct Buf {
        std::shared_ptr<const Sound> sound;  // kept so the key stays unique while the buffer lives
        unsigned id;
    };
    std::map<const Sound*, Buf> buffers_;
};

}  // namespace eng
