/*
 * Shares the backend's channels among voices. Slot i of use_ stands for backend channel i, and its
 * owner reference turns null if the voice goes away. Voice, a friend, takes a slot with acquire
 * and hands it back with release, while frameBegin reclaims slots whose sound has ended or whose
 * voice is gone. A change to the master or a group setting sends new gains to the owned channels
 * at once.
 */
#include "engine/audio/Audio.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/LogicBackend.h"
#include "engine/audio/al/OpenAlBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace eng {

Audio::Audio(std::unique_ptr<SoundBackend> backend) : backend_(std::move(backend)) {
    if (!backend_) backend_ = std::make_unique<LogicBackend>(kMaxVoices);
    // The smaller of the two counts, so each slot number is also a channel number the backend has.
    use_.resize(static_cast<size_t>(std::min(kMaxVoices, backend_->channels())));
}

Audio::~Audio() {
    for (size_t i = 0; i < use_.size(); ++i)
        if (use_[i].owner) backend_->stop(static_cast<int>(i));
}

std::unique_ptr<SoundBackend> Audio::makeBackend(bool headless) {
    if (!headless) {
        auto al = std::make_unique<OpenAlBackend>();
        if (al->ok()) return al;
        Log::warn("no sound device could be opened; sound runs silent");
    }
    return std::make_unique<LogicBackend>(kMaxVoices);
}

float Audio::gainOf(const Voice& v) const {
    const GroupState& g = groups_[index(v.group())];
    // A clamp would not remove a NaN, so a volume that is not finite counts as silence.
    const float vol = std::isfinite(v.volume()) ? std::clamp(v.volume(), 0.f, 1.f) : 0.f;
    return g.muted ? 0.f : vol * g.gain * master_;
}

void Audio::setMasterGain(float g) {
    master_ = std::clamp(g, 0.f, 1.f);
    refreshGains();
}

void Audio::setGroupGain(VoiceGroup g, float gain) {
    groups_[index(g)].gain = std::clamp(gain, 0.f, 1.f);
    refreshGains();
}

void Audio::setGroupMuted(VoiceGroup g, bool muted) {
    groups_[index(g)].muted = muted;
    refreshGains();
}

void Audio::refreshGains() {
    for (size_t i = 0; i < use_.size(); ++i)
        if (Voice* v = use_[i].owner.get()) backend_->setGain(static_cast<int>(i), gainOf(*v));
}

int Audio::sounding() const {
    int n = 0;
    for (const auto& u : use_)
        if (u.owner) ++n;
    return n;
}

int Audio::acquire(Voice& v) {
    int pick = -1;
    for (size_t i = 0; i < use_.size() && pick < 0; ++i)
        if (!use_[i].owner) pick = static_cast<int>(i);
    if (pick < 0) {
        // Every channel is taken: the quietest one-shot yields (the oldest among equals); only when all
        // are loops does the quietest loop yield.
        auto better = [&](size_t a, size_t b) {
            const Voice* va = use_[a].owner.get();
            const Voice* vb = use_[b].owner.get();
            // Looping is compared before gain, so a one-shot at 0.9 yields before a loop at 0.1.
            if (va->loop() != vb->loop()) return !va->loop();
            const float ga = gainOf(*va), gb = gainOf(*vb);
            if (ga != gb) return ga < gb;
            return use_[a].started < use_[b].started;
        };
        size_t best = 0;
        for (size_t i = 1; i < use_.size(); ++i)
            if (better(i, best)) best = i;
        pick = static_cast<int>(best);
        Voice* victim = use_[best].owner.get();
        backend_->stop(pick);
        victim->lostChannel();
    }
    // Counting starts at 1, which leaves 0 to mark a free slot; frameBegin depends on that.
    use_[static_cast<size_t>(pick)] = ChannelUse{Ref<Voice>(&v), ++startSeq_};
    return pick;
}

void Audio::release(int ch) {
    // Clears the bookkeeping only and does not stop the backend channel. A number out of range,
    // such as -1, is ignored.
    if (ch >= 0 && ch < static_cast<int>(use_.size())) use_[static_cast<size_t>(ch)] = ChannelUse{};
}

void Audio::frameBegin(Engine& e) {
    const double now = e.time().realNow();
    // Runs before the scan below, so a sound that ends within this step gives up its channel in
    // the same frame.
    backend_->advance(now - lastReal_);
    lastReal_ = now;
    for (size_t i = 0; i < use_.size(); ++i) {
        // A null owner alone could be a free slot; a start number other than 0 shows that a voice
        // once held it.
        if (!use_[i].owner.get() && use_[i].started != 0) {
            // Its voice went away without stopping (engine teardown order): silence the channel.
            backend_->stop(static_cast<int>(i));
            use_[i] = ChannelUse{};
            continue;
        }
        Voice* v = use_[i].owner.get();
        if (v && !backend_->active(static_cast<int>(i))) {
            v->lostChannel();
            use_[i] = ChannelUse{};
        }
    }
}

}  // namespace eng
