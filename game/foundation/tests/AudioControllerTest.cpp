// Sound and music by id: the switches, the loop lists, the pause set and the scream variants.
#include <gtest/gtest.h>

#include "engine/audio/Audio.h"
#include "engine/core/Rnd.h"
#include "game/foundation/AudioController.h"
#include "game/foundation/tests/FoundationFixture.h"

namespace city::test {
namespace {

class AudioTest : public FoundationTest {
  protected:
    AudioController* ac = nullptr;
    void SetUp() override {
        FoundationTest::SetUp();
        engine->addModule(std::make_unique<eng::Audio>());
        AudioController::instance = nullptr;
        GlobalInf::musicFlag = GlobalInf::soundFlag = true;
        eng::Node* root = engine->world().create("Audio");
        ac = root->add<AudioController>();
        ac->musicMenu = voice(root, "menu", true);
        ac->musicCity = voice(root, "city", true);
        ac->audioEngine = voice(root, "engine", true);
        ac->audioMachineGun = voice(root, "mg", true);
        ac->audioPickCash = voice(root, "cash", false);
        ac->audioManScream = voice(root, "scream1", false);
        ac->audioManScream2 = voice(root, "scream2", false);
        ac->audioStar = voice(root, "star", false);
        ac->onCreate();  // the pause set is taken from the wired sources
    }
    void TearDown() override {
        AudioController::instance = nullptr;
        FoundationTest::TearDown();
    }
    static eng::Voice* voice(eng::Node* root, const char* name, bool loop) {
        eng::Voice* v = root->world().create(name, root)->add<eng::Voice>();
        std::vector<float> pcm(eng::Sound::kRate * 2, 0.1f);
        v->setSound(eng::Sound::fromSamples(pcm));
        v->setLoop(loop);
        v->setVolume(0.3f);
        return v;
    }
    void frames(int n) { engine->runFrames(n); }
};

TEST_F(AudioTest, FirstControllerIsTheInstance) {
    EXPECT_EQ(AudioController::instance.get(), ac);
    auto* second = engine->world().create("Other")->add<AudioController>();
    EXPECT_EQ(AudioController::instance.get(), ac);
    engine->world().destroyNow(ac->node());
    auto* third = engine->world().create("Third")->add<AudioController>();
    EXPECT_EQ(AudioController::instance.get(), third);
    (void)second;
}

TEST_F(AudioTest, MusicPlaysOnceAndIsListedOnce) {
    ac->play(AudioType::MENU);
    frames(10);
    const float pos = ac->musicMenu->position();
    ac->play(AudioType::MENU);
    EXPECT_FLOAT_EQ(ac->musicMenu->position(), pos);  // not restarted
    EXPECT_FLOAT_EQ(ac->musicMenu->volume(), 1.f);
    EXPECT_EQ(ac->currentLoopAudioList_Music.size(), 1u);
}

TEST_F(AudioTest, MusicOffListsTheTrackForLater) {
    GlobalInf::musicFlag = false;
    ac->play(AudioType::CITY);
    EXPECT_FALSE(ac->musicCity->isPlaying());
    ASSERT_EQ(ac->currentLoopAudioList_Music.size(), 1u);
    ac->turnOnMusic();
    EXPECT_TRUE(ac->musicCity->isPlaying());
    ac->turnOffMusic();
    EXPECT_FALSE(ac->musicCity->isPlaying());
    EXPECT_EQ(ac->currentLoopAudioList_Music.size(), 1u);
}

TEST_F(AudioTest, OneShotRestartsAtEffectVolume) {
    ac->play(AudioType::PICK_CASH);
    frames(10);
    ASSERT_GT(ac->audioPickCash->position(), 0.1f);
    ac->play(AudioType::PICK_CASH);
    EXPECT_FLOAT_EQ(ac->audioPickCash->position(), 0.f);
    EXPECT_FLOAT_EQ(ac->audioPickCash->volume(), 0.8f);
    EXPECT_TRUE(ac->currentLoopAudioList_Sound.empty());
    GlobalInf::soundFlag = false;
    ac->audioPickCash->stop();
    ac->play(AudioType::PICK_CASH);
    EXPECT_FALSE(ac->audioPickCash->isPlaying());
}

TEST_F(AudioTest, ScreamTakesTheRunningVariantElseEitherHalfTheTime) {
    ac->audioManScream2->play();
    ac->play(AudioType::MANSCREAM);
    EXPECT_TRUE(ac->audioManScream2->isPlaying());
    EXPECT_FALSE(ac->audioManScream->isPlaying());
    ac->audioManScream2->stop();

    eng::rnd().seed(3);
    int first = 0;
    for (int i = 0; i < 400; ++i) {
        ac->audioManScream->stop();
        ac->audioManScream2->stop();
        ac->play(AudioType::MANSCREAM);
        first += ac->audioManScream->isPlaying();
    }
    EXPECT_GT(first, 150);
    EXPECT_LT(first, 250);
}

TEST_F(AudioTest, PauseHoldsOnlyWhatWasPlaying) {
    ac->play(AudioType::ENGINE);
    frames(5);
    ac->pauseSounds();
    EXPECT_TRUE(ac->isAudioPlayingList[0]);
    EXPECT_FALSE(ac->isAudioPlayingList[1]);
    EXPECT_TRUE(ac->audioEngine->isPaused());

    // The settings' sound switch leaves the paused engine alone.
    ac->audioMachineGun->setLoop(true);
    ac->currentLoopAudioList_Sound.push_back(ac->audioMachineGun);
    ac->audioMachineGun->play();
    ac->turnOffSound();
    EXPECT_TRUE(ac->audioEngine->isPaused());
    EXPECT_FALSE(ac->audioMachineGun->isPlaying());

    ac->resumeSounds();
    EXPECT_TRUE(ac->audioEngine->isPlaying());
    ac->stop(AudioType::ENGINE);
    EXPECT_FALSE(ac->isAudioPlayingList[0]);
    EXPECT_FALSE(ac->audioEngine->isPlaying());
    EXPECT_TRUE(std::find(ac->currentLoopAudioList_Sound.begin(), ac->currentLoopAudioList_Sound.end(),
                          eng::Ref<eng::Voice>(ac->audioEngine)) == ac->currentLoopAudioList_Sound.end());
}

TEST_F(AudioTest, MissingSourcesAndOtherIdsDoNothing) {
    ac->audioStar->play();
    ac->stop(AudioType::STAR);
    EXPECT_TRUE(ac->audioStar->isPlaying());
    for (AudioType id : {AudioType::NONE, AudioType::BRAKE, AudioType::DRIVING, AudioType::WOMENSCREAM,
                         static_cast<AudioType>(40), static_cast<AudioType>(-1)})
        ac->play(id);  // unwired or no such id: nothing, and nothing breaks
    ac->stop(AudioType::SLOT_ROLL);
    // A destroyed source counts as missing.
    engine->world().destroyNow(ac->musicMenu->node());
    ac->play(AudioType::MENU);
    EXPECT_TRUE(ac->currentLoopAudioList_Music.empty());
}

}  // namespace
}  // namespace city::test
