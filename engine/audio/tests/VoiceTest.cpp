/*
 * Tests the Voice state machine and the Audio module's mixing rules on the logic backend, with
 * time moved by hand. The fixture makes an engine with one Audio module; tests create voices on
 * new nodes, step frames of 0.1 s and compare positions, gains and the number of sounding voices.
 * Voices take channels in the order they are played, and the gain checks rely on that.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/LogicBackend.h"
#include "engine/audio/Voice.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace eng::test {
namespace {

// Constant non-zero samples at the default rate, so the length in seconds is the argument; the
// content does not matter here.
std::shared_ptr<Sound> secondsOfSound(float seconds) {
    std::vector<float> pcm(static_cast<size_t>(seconds * Sound::kRate), 0.25f);
    return Sound::fromSamples(pcm);
}

struct VoiceFixture : ::testing::Test {
    Engine e;
    Audio* audio = nullptr;
    void SetUp() override {
        Log::setEcho(false);
        Log::clear();
        audio = e.addModule(std::make_unique<Audio>());
    }
    Voice* voice(float seconds = 1.f, bool loop = false, const char* name = "V") {
        Node* n = e.world().create(name);
        auto* v = n->add<Voice>();
        v->setSound(secondsOfSound(seconds));
        v->setLoop(loop);
        return v;
    }
    // The cast holds because SetUp builds Audio without passing a backend, which gives a
    // LogicBackend.
    LogicBackend& logic() { return static_cast<LogicBackend&>(audio->backend()); }
    void frames(int n) {
        // Each frame is 0.1 s of real time, so n frames move a voice at pitch 1 by n / 10 seconds.
        for (int i = 0; i < n; ++i) e.runFrame(0.1);
    }
};

TEST_F(VoiceFixture, PlayPauseStopStateTable) {
    Voice* v = voice(1.f);
    v->play();
    EXPECT_TRUE(v->isPlaying());
    frames(2);
    EXPECT_NEAR(v->position(), 0.2f, 1e-5f) << "advancing";

    v->play();
    EXPECT_TRUE(v->isPlaying());
    EXPECT_EQ(v->position(), 0.f) << "play again starts over";

    // The count starts from the restart above, so three frames give 0.3 and not 0.5.
    frames(3);
    v->pause();
    EXPECT_FALSE(v->isPlaying());
    frames(4);
    EXPECT_NEAR(v->position(), 0.3f, 1e-5f) << "held while paused";

    v->play();
    EXPECT_TRUE(v->isPlaying());
    frames(1);
    EXPECT_NEAR(v->position(), 0.4f, 1e-5f) << "resumes where it was";

    v->stop();
    EXPECT_FALSE(v->isPlaying());
    EXPECT_EQ(v->position(), 0.f);

    v->play();
    // 11 frames are 1.1 s, just past the end of the 1 s sound.
    frames(11);
    EXPECT_FALSE(v->isPlaying()) << "a one-shot ends";
    EXPECT_EQ(v->position(), 0.f);
    EXPECT_EQ(audio->sounding(), 0);
}

TEST_F(VoiceFixture, PitchScalesTheRateAndLoopsWrap) {
    Voice* fast = voice(1.f);
    fast->setPitch(2.f);
    Voice* looped = voice(1.f, true, "L");
    fast->play();
    looped->play();
    frames(3);
    // 0.3 s at pitch 2 moves the position by 0.6 s.
    EXPECT_NEAR(fast->position(), 0.6f, 1e-5f);
    // After 12 frames the fast voice has passed its 1 s end, and the loop has wrapped from 1.2 to
    // 0.2.
    frames(9);  // 1.2 s
    EXPECT_FALSE(fast->isPlaying());
    EXPECT_TRUE(looped->isPlaying());
    EXPECT_NEAR(looped->position(), 0.2f, 1e-4f);
}

TEST_F(VoiceFixture, IgnoresTheTimeScale) {
    Voice* v = voice(2.f);
    v->play();
    // A scale of 0 freezes scaled time, yet the voice must still reach 0.5 s after five frames.
    e.time().setScale(0.f);
    frames(5);
    EXPECT_TRUE(v->isPlaying());
    EXPECT_NEAR(v->position(), 0.5f, 1e-5f);
}

TEST_F(VoiceFixture, MutedMusicAdvancesSilentlyWhileEffectsSound) {
    Voice* music = voice(10.f, true, "Music");
    music->setGroup(VoiceGroup::Music);
    Voice* fx = voice(10.f, true, "Fx");
    fx->setVolume(0.8f);
    // Music plays first and takes channel 0, so the effect gets channel 1.
    music->play();
    fx->play();
    audio->setGroupMuted(VoiceGroup::Music, true);
    frames(3);
    EXPECT_TRUE(music->isPlaying());
    EXPECT_NEAR(music->position(), 0.3f, 1e-5f);
    EXPECT_TRUE(fx->isPlaying());
    EXPECT_EQ(logic().gain(0), 0.f);
    EXPECT_FLOAT_EQ(logic().gain(1), 0.8f);

    audio->setMasterGain(0.5f);
    audio->setGroupGain(VoiceGroup::Effects, 0.5f);
    // Volume, master gain and group gain multiply: 0.8 * 0.5 * 0.5 = 0.2. The new gains reach the
    // channel without a frame being run.
    EXPECT_FLOAT_EQ(logic().gain(1), 0.2f);
    audio->setGroupMuted(VoiceGroup::Music, false);
    // Unmuting brings back volume 1 times master 0.5; the Effects group gain has no part in it.
    EXPECT_FLOAT_EQ(logic().gain(0), 0.5f);
}

TEST_F(VoiceFixture, StopsWithItsNode) {
    Voice* v = voice(5.f);
    v->play();
    frames(1);
    // Deactivating the node stops the voice at once and rewinds it, unlike a pause.
    v->node()->setOwnActive(false);
    EXPECT_FALSE(v->isPlaying());
    EXPECT_EQ(v->position(), 0.f);
    v->play();
    EXPECT_FALSE(v->isPlaying()) << "an inactive voice does not play";

    v->node()->setOwnActive(true);
    v->play();
    // The reference must read as empty once the node is destroyed, and the channel must be free
    // again.
    Ref<Voice> ref(v);
    e.world().destroyNow(v->node());
    EXPECT_FALSE(ref);
    EXPECT_EQ(audio->sounding(), 0);
}

TEST_F(VoiceFixture, PlayOnEnableAndMissingSound) {
    // The node is created inactive so that the sound and the flag are in place before activation
    // enables the voice.
    Node* n = e.world().create("Auto", nullptr, false);
    auto* v = n->add<Voice>();
    v->setSound(secondsOfSound(1.f));
    v->setPlayOnEnable(true);
    n->setOwnActive(true);
    EXPECT_TRUE(v->isPlaying());

    Voice* byId = voice(1.f, false, "ById");
    byId->setSound(nullptr);
    byId->setSoundId(8);  // the coin jingle
    byId->play();
    EXPECT_TRUE(byId->isPlaying());
    // Playing by id also stores the bank's sound in the voice, so sound() is no longer null.
    ASSERT_NE(byId->sound(), nullptr);
    EXPECT_NEAR(byId->sound()->length(), 0.3f, 1e-3f);

    Voice* empty = voice(1.f, false, "Empty");
    empty->setSound(nullptr);
    empty->play();
    EXPECT_FALSE(empty->isPlaying());
    EXPECT_TRUE(Log::contains("has no sound"));
}

// The loop and kMaxVoices - 1 one-shots fill the module. Shot 7, at 0.1, is the quietest one-shot;
// the loop is quieter still at 0.05 but must not be chosen. The extra voice then takes the place
// of shot 7, so the total stays the same.
TEST_F(VoiceFixture, TheQuietestOneShotYieldsPastThirtyTwo) {
    std::vector<Voice*> vs;
    Voice* music = voice(30.f, true, "Music");
    music->setVolume(0.05f);
    music->play();
    for (int i = 0; i < Audio::kMaxVoices - 1; ++i) {
        Voice* v = voice(5.f, false, "Shot");
        v->setVolume(i == 7 ? 0.1f : 0.6f);
        v->play();
        vs.push_back(v);
    }
    EXPECT_EQ(audio->sounding(), Audio::kMaxVoices);
    Voice* extra = voice(5.f, false, "Extra");
    extra->play();
    EXPECT_TRUE(extra->isPlaying());
    EXPECT_FALSE(vs[7]->isPlaying()) << "the quietest one-shot yields";
    EXPECT_TRUE(music->isPlaying()) << "a quieter loop keeps playing";
    EXPECT_EQ(audio->sounding(), Audio::kMaxVoices);
}

}  // namespace
}  // namespace eng::test
