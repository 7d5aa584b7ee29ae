/*
 * Drives a Voice through play, pause, resume and stop on an Audio module that owns an
 * OpenAlBackend. No frame is run, so each state must change within the call itself.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/al/OpenAlBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace eng::test {
namespace {

// The real output path on OpenAL Soft's null device; skipped where OpenAL cannot open one.
TEST(OpenAl, VoiceStatesOnTheNullDevice) {
    // OpenAL Soft reads this variable when it initialises, so it must be set before the backend
    // opens a device.
    setenv("ALSOFT_DRIVERS", "null", 1);
    auto backend = std::make_unique<OpenAlBackend>();
    // Checked while the test still holds the backend, since ownership moves to the Audio module
    // below.
    if (!backend->ok()) GTEST_SKIP() << "no OpenAL device";
    Log::setEcho(false);
    Engine e;
    auto* audio = e.addModule(std::make_unique<Audio>(std::move(backend)));
    ASSERT_STREQ(audio->backend().name(), "openal");
    Node* n = e.world().create("V");
    auto* v = n->add<Voice>();
    v->setSound(Sound::fromSamples(std::vector<float>(Sound::kRate * 5, 0.1f)));
    v->play();
    EXPECT_TRUE(v->isPlaying());
    v->pause();
    EXPECT_FALSE(v->isPlaying());
    EXPECT_TRUE(v->isPaused());
    v->play();
    EXPECT_TRUE(v->isPlaying());
    v->stop();
    EXPECT_FALSE(v->isPlaying());
    EXPECT_EQ(v->position(), 0.f);
    EXPECT_EQ(audio->sounding(), 0);
}

}  // namespace
}  // namespace eng::test
