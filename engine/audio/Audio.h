#pragma once
// The sound module: owns the output backend, hands its channels to voices (at most 32 sound at once, the
// quietest one-shot yielding first), applies the master and group gains and mutes, and each frame moves the
// backend's clock on by the real time passed and frees the channels of finished one-shots.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/SoundBackend.h"
#include "engine/audio/SoundRecipes.h"
#include "engine/audio/Voice.h"
#include "engine/core/Module.h"
#include "engine/core/Ref.h"

namespace eng {

class Audio : public Module {
public:
    static constexpr int kMaxVoices = 32;

    /// A null backend gets the logic one.
    explicit Audio(std::unique_ptr<SoundBackend> backend = nullptr);
    ~Audio() override;

    /// OpenAL on the default device unless headless; the logic backend when headless or when no device
    /// opens (logged).
    static std::unique_ptr<SoundBackend> makeBackend(bool headless);

    SoundBackend& backend() { return *backend_; }
    /// The game's sounds by id, synthesized on first use (or all at once with bank().makeAll()).
    SoundBank& bank() { return bank_; }

    void setMasterGain(float g);
    float masterGain() const { return master_; }
    void setGroupGain(VoiceGroup g, float gain);
    float groupGain(VoiceGroup g) const { return groups_[index(g)].gain; }
    /// Muted voices go on advancing, silently.
    void setGroupMuted(VoiceGroup g, bool muted);
    bool groupMuted(VoiceGroup g) const { return groups_[index(g)].muted; }
    /// The gain a voice sounds at: volume x group x master, 0 when its group is muted.
    float gainOf(const Voice& v) const;
    /// Voices holding a channel (playing or paused).
    int sounding() const;

    void frameBegin(Engine& e) override;

private:
    friend class Voice;
    struct GroupState {
        float gain = 1.f;
        bool muted = false;
    };
    struct ChannelUse {
        Ref<Voice> owner;
        uint64_t started = 0;
    };
    static size_t index(VoiceGroup g) { return g == VoiceGroup::Music ? 0 : 1; }
    int acquire(Voice& v);
    void release(int ch);
    void refreshGains();

    std::unique_ptr<SoundBackend> backend_;
    SoundBank bank_;
    std::vector<ChannelUse> use_;
    GroupState groups_[2];
    float master_ = 1.f;
    uint64_t startSeq_ = 0;
    double lastReal_ = 0.0;
};

}  // namespace eng
