/*
 * Plays sounds through OpenAL. The constructor opens a device and a context and makes a pool of
 * sources, whose index is the channel number the other methods take. start attaches a sound's
 * buffer to a channel's source, loading the samples on first use and reusing the buffer
 * afterwards; pause, resume, stop and the setters then act on that source. A channel outside the
 * pool is ignored, or reads as inactive at position 0, so with an empty pool the calls do nothing.
 */
#include "engine/audio/al/OpenAlBackend.h"

#include <AL/al.h>
#include <AL/alc.h>

#include "engine/audio/Sound.h"
#include "engine/core/Log.h"

namespace eng {
namespace {
ALCdevice* dev(void* p) { return static_cast<ALCdevice*>(p); }
ALCcontext* ctx(void* p) { return static_cast<ALCcontext*>(p); }
}  // namespace

OpenAlBackend::OpenAlBackend(const char* device, int channels) {
    dev_ = alcOpenDevice(device);
    if (!dev_) return;
    ctx_ = alcCreateContext(dev(dev_), nullptr);
    // A failure at either step undoes the earlier ones and nulls both pointers, so ok() is false
    // and the destructor returns at once.
    if (!ctx_ || !alcMakeContextCurrent(ctx(ctx_))) {
        if (ctx_) alcDestroyContext(ctx(ctx_));
        ctx_ = nullptr;
        alcCloseDevice(dev(dev_));
        dev_ = nullptr;
        return;
    }
    for (int i = 0; i < channels; ++i) {
        ALuint s = 0;
        // Reading the error also clears it, so the check below sees only the result of
        // alGenSources.
        alGetError();
        alGenSources(1, &s);
        // The device may give fewer sources than asked for. Those already made are kept, and
        // channels() reports their number.
        if (alGetError() != AL_NO_ERROR) break;
        // Every sound is 2D: sources sit on the listener with no attenuation.
        alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(s, AL_POSITION, 0.f, 0.f, 0.f);
        alSourcef(s, AL_ROLLOFF_FACTOR, 0.f);
        sources_.push_back(s);
    }
    if (sources_.empty()) Log::warn("OpenAL: no source could be made");
}

OpenAlBackend::~OpenAlBackend() {
    if (!ctx_) return;
    for (unsigned s : sources_) {
        // Buffers still attached to a source cannot be deleted, so each source is stopped and
        // detached first.
        alSourceStop(s);
        alSourcei(s, AL_BUFFER, 0);
    }
    if (!sources_.empty()) alDeleteSources(static_cast<ALsizei>(sources_.size()), sources_.data());
    for (auto& [key, b] : buffers_) alDeleteBuffers(1, &b.id);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(ctx(ctx_));
    alcCloseDevice(dev(dev_));
}

// Returns 0 on failure, which is never the name of a generated buffer. A failed load is not
// stored, so the next start of that sound tries again.
unsigned OpenAlBackend::bufferFor(const std::shared_ptr<const Sound>& s) {
    if (auto it = buffers_.find(s.get()); it != buffers_.end()) return it->second.id;
    ALuint id = 0;
    alGetError();
    alGenBuffers(1, &id);
    if (alGetError() != AL_NO_ERROR) return 0;
    const auto& pcm = s->samples();
    alBufferData(id, AL_FORMAT_MONO16, pcm.data(), static_cast<ALsizei>(pcm.size() * sizeof(int16_t)), s->rate());
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &id);
        Log::warn("OpenAL: cannot load sound " + s->name());
        return 0;
    }
    buffers_.emplace(s.get(), Buf{s, id});
    return id;
}

void OpenAlBackend::start(int ch, const std::shared_ptr<const Sound>& s, bool loop, float gain, float pitch,
                          float offset) {
    // The early returns here and below come before the source is touched, so the channel keeps
    // what it had.
    if (!valid(ch) || !s || s->samples().empty()) return;
    const unsigned buf = bufferFor(s);
    if (!buf) return;
    const ALuint src = sources_[static_cast<size_t>(ch)];
    // OpenAL rejects a buffer change on a playing or paused source.
    alSourceStop(src);
    alSourcei(src, AL_BUFFER, static_cast<ALint>(buf));
    alSourcei(src, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    alSourcef(src, AL_GAIN, gain);
    alSourcef(src, AL_PITCH, pitch);
    // The offset applies to the attached buffer, so it follows the attachment, and it precedes the
    // play call so that playback begins there.
    alSourcef(src, AL_SEC_OFFSET, offset);
    alSourcePlay(src);
}

void OpenAlBackend::pause(int ch) {
    if (valid(ch)) alSourcePause(sources_[static_cast<size_t>(ch)]);
}

void OpenAlBackend::resume(int ch) {
    // Playing a paused source continues from its held position; on one already playing it would
    // start over.
    if (valid(ch)) alSourcePlay(sources_[static_cast<size_t>(ch)]);
}

void OpenAlBackend::stop(int ch) {
    if (!valid(ch)) return;
    const ALuint src = sources_[static_cast<size_t>(ch)];
    alSourceStop(src);
    // Rewinding puts the source in its initial state, so position() reads 0.
    alSourceRewind(src);
}

void OpenAlBackend::setGain(int ch, float gain) {
    if (valid(ch)) alSourcef(sources_[static_cast<size_t>(ch)], AL_GAIN, gain);
}

void OpenAlBackend::setPitch(int ch, float pitch) {
    if (valid(ch)) alSourcef(sources_[static_cast<size_t>(ch)], AL_PITCH, pitch);
}

void OpenAlBackend::setLoop(int ch, bool loop) {
    if (valid(ch)) alSourcei(sources_[static_cast<size_t>(ch)], AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
}

bool OpenAlBackend::active(int ch) const {
    if (!valid(ch)) return false;
    ALint st = AL_STOPPED;
    alGetSourcei(sources_[static_cast<size_t>(ch)], AL_SOURCE_STATE, &st);
    // Paused counts as active, so a held channel is not mistaken for one that has ended.
    return st == AL_PLAYING || st == AL_PAUSED;
}

float OpenAlBackend::position(int ch) const {
    if (!valid(ch)) return 0.f;
    ALfloat sec = 0.f;
    alGetSourcef(sources_[static_cast<size_t>(ch)], AL_SEC_OFFSET, &sec);
    return sec;
}

}  // namespace eng
