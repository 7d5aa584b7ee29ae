// Sound and music by id: the switches, the loop lists, the pause set and the scream variants.
#include <gtest/gtest.h>

#include "engine/audio/Audio.h"
#include "engine/core/Rnd.h"
#include "engine/scene/SceneDesc.h"
#include "engine/scene/SceneIo.h"
#include "game/foundation/AudioController.h"
#include "game/foundation/tests/FoundationFixture.h"

namespace city::test {
namespace {

// A controller wired by hand to eight voices. The sources left unset stand for those a scene does
// not provide.
class AudioTest : public FoundationTest {
  protected:
    AudioController* ac = nullptr;
    void SetUp() override {
        FoundationTest::SetUp();
        engine->addModule(std::make_unique<eng::Audio>());
        // The instance is static and may outlast a test; it must be empty for the controller added
        // below to claim it.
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
        // Run by hand because the sources were assigned after add.
        ac->onCreate();  // the pause set is taken from the wired sources
    }
    void TearDown() override {
        // Cleared so that no pointer to this test's controller reaches the next test.
        AudioController::instance = nullptr;
        FoundationTest::TearDown();
    }
    static eng::Voice* voice(eng::Node* root, const char* name, bool loop) {
        eng::Voice* v = root->world().create(name, root)->add<eng::Voice>();
        // A constant level of kRate * 2 samples, long enough for a voice to be still playing after
        // the 20 frames the longest test here runs.
        std::vector<float> pcm(eng::Sound::kRate * 2, 0.1f);
        v->setSound(eng::Sound::fromSamples(pcm));
        v->setLoop(loop);
        // Differs from the 1.0 and 0.8 that the tests expect after play, so those checks prove
        // that play sets the volume.
        v->setVolume(0.3f);
        return v;
    }
    void frames(int n) { engine->runFrames(n); }
};

TEST_F(AudioTest, FirstControllerIsTheInstance) {
    EXPECT_EQ(AudioController::instance.get(), ac);
    // Created while the first controller holds the slot, so it must not replace it.
    auto* second = engine->world().create("Other")->add<AudioController>();
    EXPECT_EQ(AudioController::instance.get(), ac);
    // Destroying the holder frees the slot. The next controller created takes it; the second,
    // which already exists, is not promoted.
    engine->world().destroyNow(ac->node());
    auto* third = engine->world().create("Third")->add<AudioController>();
    EXPECT_EQ(AudioController::instance.get(), third);
    (void)second;
}

TEST_F(AudioTest, MusicPlaysOnceAndIsListedOnce) {
    ac->play(AudioType::MENU);
    frames(10);
    // Ten frames have moved the position off the start, so a restart by the second play would show
    // as a difference.
    const float pos = ac->musicMenu->position();
    ac->play(AudioType::MENU);
    EXPECT_FLOAT_EQ(ac->musicMenu->position(), pos);  // not restarted
    EXPECT_FLOAT_EQ(ac->musicMenu->volume(), 1.f);
    // The second play must not add the track again, or the list would hold it twice.
    EXPECT_EQ(ac->currentLoopAudioList_Music.size(), 1u);
}

TEST_F(AudioTest, MusicOffListsTheTrackForLater) {
    GlobalInf::musicFlag = false;
    ac->play(AudioType::CITY);
    EXPECT_FALSE(ac->musicCity->isPlaying());
    // With the switch off, play still records the track; that entry is what turnOnMusic starts
    // from.
    ASSERT_EQ(ac->currentLoopAudioList_Music.size(), 1u);
    ac->turnOnMusic();
    EXPECT_TRUE(ac->musicCity->isPlaying());
    ac->turnOffMusic();
    EXPECT_FALSE(ac->musicCity->isPlaying());
    // Switching off stops the voice but keeps its entry, so the music can be switched on again.
    EXPECT_EQ(ac->currentLoopAudioList_Music.size(), 1u);
}

TEST_F(AudioTest, OneShotRestartsAtEffectVolume) {
    ac->play(AudioType::PICK_CASH);
    frames(10);
    // Without this progress the check for position 0 after the second play would prove nothing.
    ASSERT_GT(ac->audioPickCash->position(), 0.1f);
    ac->play(AudioType::PICK_CASH);
    EXPECT_FLOAT_EQ(ac->audioPickCash->position(), 0.f);
    EXPECT_FLOAT_EQ(ac->audioPickCash->volume(), 0.8f);
    // A one-shot is not listed, so the sound switch has nothing to start again later.
    EXPECT_TRUE(ac->currentLoopAudioList_Sound.empty());
    GlobalInf::soundFlag = false;
    // The voice still runs from the play above; it has to be silent before the switched-off play
    // can be judged.
    ac->audioPickCash->stop();
    ac->play(AudioType::PICK_CASH);
    EXPECT_FALSE(ac->audioPickCash->isPlaying());
}

TEST_F(AudioTest, ScreamTakesTheRunningVariantElseEitherHalfTheTime) {
    // Started directly, not through the controller, so that the second variant is the one already
    // running when the scream is asked for.
    ac->audioManScream2->play();
    ac->play(AudioType::MANSCREAM);
    EXPECT_TRUE(ac->audioManScream2->isPlaying());
    EXPECT_FALSE(ac->audioManScream->isPlaying());
    ac->audioManScream2->stop();

    // A fixed seed makes the count below the same on each run.
    eng::rnd().seed(3);
    int first = 0;
    for (int i = 0; i < 400; ++i) {
        // Both variants are silenced each round, because a running one would be taken again
        // without a draw.
        ac->audioManScream->stop();
        ac->audioManScream2->stop();
        ac->play(AudioType::MANSCREAM);
        first += ac->audioManScream->isPlaying();
    }
    // With even odds, 400 draws give 200 on average with a standard deviation of 10, so the bounds
    // lie five deviations away on either side.
    EXPECT_GT(first, 150);
    EXPECT_LT(first, 250);
}

TEST_F(AudioTest, PauseHoldsOnlyWhatWasPlaying) {
    ac->play(AudioType::ENGINE);
    frames(5);
    ac->pauseSounds();
    // Entry 0 of the pause record belongs to the engine and entry 1 to the machine gun, which was
    // silent when the pause came.
    EXPECT_TRUE(ac->isAudioPlayingList[0]);
    EXPECT_FALSE(ac->isAudioPlayingList[1]);
    EXPECT_TRUE(ac->audioEngine->isPaused());

    // The settings' sound switch leaves the paused engine alone.
    ac->audioMachineGun->setLoop(true);
    // Listed and started by hand after the pause, so it is a playing loop that the pause does not
    // hold. The switch must stop it.
    ac->currentLoopAudioList_Sound.push_back(ac->audioMachineGun);
    ac->audioMachineGun->play();
    ac->turnOffSound();
    EXPECT_TRUE(ac->audioEngine->isPaused());
    EXPECT_FALSE(ac->audioMachineGun->isPlaying());

    ac->resumeSounds();
    EXPECT_TRUE(ac->audioEngine->isPlaying());
    ac->stop(AudioType::ENGINE);
    // Stopping the engine also clears its pause record, so a later resume has no reason to start
    // it.
    EXPECT_FALSE(ac->isAudioPlayingList[0]);
    EXPECT_FALSE(ac->audioEngine->isPlaying());
    // The entry must leave the loop list too, or switching the sound on would start the engine
    // again.
    EXPECT_TRUE(std::find(ac->currentLoopAudioList_Sound.begin(), ac->currentLoopAudioList_Sound.end(),
                          eng::Ref<eng::Voice>(ac->audioEngine)) == ac->currentLoopAudioList_Sound.end());
}

// Resuming starts a paused one-shot over from its beginning and lets a looping sound go on where it was.
TEST_F(AudioTest, ResumeRestartsAOneShotAndContinuesALoop) {
    // Turns the machine gun into a one-shot while it keeps its place in the pause set, so one
    // pause covers both kinds of sound.
    ac->audioMachineGun->setLoop(false);
    ac->play(AudioType::ENGINE);
    ac->audioMachineGun->play();
    frames(20);
    const float engineAt = ac->audioEngine->position();
    // Both voices must have moved on, or restarting and continuing would give the same position.
    ASSERT_GT(engineAt, 0.1f);
    ASSERT_GT(ac->audioMachineGun->position(), 0.1f);
    ac->pauseSounds();
    ASSERT_TRUE(ac->isAudioPlayingList[0] && ac->isAudioPlayingList[1]);
    ac->resumeSounds();
    EXPECT_TRUE(ac->audioMachineGun->isPlaying());
    EXPECT_FLOAT_EQ(ac->audioMachineGun->position(), 0.f);
    EXPECT_TRUE(ac->audioEngine->isPlaying());
    // No frame has run since the position was taken, so a continued loop stands at exactly the
    // same place.
    EXPECT_FLOAT_EQ(ac->audioEngine->position(), engineAt);
}

// The settings' sound switch starts every listed sound again except one held paused by the pause.
TEST_F(AudioTest, TurningSoundOnLeavesAPausedSoundPaused) {
    ac->play(AudioType::ENGINE);
    ac->play(AudioType::MACHINE_GUN);
    frames(5);
    ac->audioMachineGun->stop();  // listed, not playing: not held by the pause
    ac->pauseSounds();
    ASSERT_TRUE(ac->isAudioPlayingList[0]);
    ASSERT_FALSE(ac->isAudioPlayingList[1]);
    // Both sounds are in the loop list here; the pause record alone decides which of them the
    // switch starts.
    ac->turnOnSound();
    EXPECT_TRUE(ac->audioEngine->isPaused());
    EXPECT_FALSE(ac->audioEngine->isPlaying());
    EXPECT_TRUE(ac->audioMachineGun->isPlaying());
}

TEST_F(AudioTest, MissingSourcesAndOtherIdsDoNothing) {
    ac->audioStar->play();
    // The star has a source, yet stop has no effect on its id. It is left playing to show that the
    // calls below do not disturb it either.
    ac->stop(AudioType::STAR);
    EXPECT_TRUE(ac->audioStar->isPlaying());
    // The wired voices except the star, which is playing and would fail the silence check.
    const std::vector<eng::Voice*> wired = {ac->musicMenu.get(),      ac->musicCity.get(),
                                            ac->audioEngine.get(),    ac->audioMachineGun.get(),
                                            ac->audioPickCash.get(),  ac->audioManScream.get(),
                                            ac->audioManScream2.get()};
    // The first id names no sound, the next three have no source in this fixture, and the two
    // casts try numbers above and below.
    for (AudioType id : {AudioType::NONE, AudioType::BRAKE, AudioType::DRIVING, AudioType::WOMENSCREAM,
                         static_cast<AudioType>(40), static_cast<AudioType>(-1)}) {
        SCOPED_TRACE(static_cast<int>(id));
        ac->play(id);  // unwired or no such id: nothing starts and nothing is listed
        for (eng::Voice* v : wired) EXPECT_FALSE(v->isPlaying()) << v->node()->name();
        EXPECT_TRUE(ac->currentLoopAudioList_Music.empty());
        EXPECT_TRUE(ac->currentLoopAudioList_Sound.empty());
    }
    EXPECT_TRUE(ac->audioStar->isPlaying());
    // Stopping an id without a source must simply return.
    ac->stop(AudioType::SLOT_ROLL);
    // A destroyed source counts as missing.
    engine->world().destroyNow(ac->musicMenu->node());
    // The controller still holds its reference to the destroyed voice, which must now read as
    // empty: nothing is listed and nothing is touched.
    ac->play(AudioType::MENU);
    EXPECT_TRUE(ac->currentLoopAudioList_Music.empty());
}

}  // namespace
}  // namespace city::test

namespace city::test {
namespace {

// The shipped scenes wire every source the scene needs to a voice of the sound bank.
class SceneAudioTest : public FoundationTest {
  protected:
    // Builds a scene file into the world and returns the controller that claimed the instance
    // while it was built. The slot is emptied first, so the result cannot be one from an earlier
    // test. On a parse error it records a failure and returns null, which the callers check before
    // going on.
    AudioController* load(const char* scene) {
        engine->addModule(std::make_unique<eng::Audio>());
        AudioController::instance = nullptr;
        GlobalInf::musicFlag = GlobalInf::soundFlag = true;
        std::string err;
        auto desc = eng::parseSceneFile(std::string(CITY_ASSETS_DIR) + "/scenes/" + scene + ".json", err);
        if (!desc) {
            ADD_FAILURE() << err;
            return nullptr;
        }
        eng::buildDesc(engine->world(), *desc, eng::BuildOptions{});
        return AudioController::instance.get();
    }
    // Finds a voice by node name under "Systems", or under its child "Audio" when there is one, so
    // both scene layouts work. A missing node at any step gives null.
    eng::Voice* voice(const std::string& name) {
        eng::Node* audio = engine->world().findNode("Systems");
        if (audio && audio->findChild("Audio")) audio = audio->findChild("Audio");
        eng::Node* n = audio ? audio->findChild(name) : nullptr;
        return n ? n->find<eng::Voice>() : nullptr;
    }
    void TearDown() override {
        AudioController::instance = nullptr;
        FoundationTest::TearDown();
    }
};

TEST_F(SceneAudioTest, EveryIdStartsItsOwnVoiceInTheCity) {
    AudioController* ac = load("Trivanes");
    ASSERT_TRUE(ac);
    struct Case {
        AudioType id;
        const char* source;
        bool loops;
    };
    // Each row pairs an id with the node expected to carry its voice and whether that voice loops.
    // The screams are left out, since each has two variants and is checked separately below.
    const Case cases[] = {
        {AudioType::MENU, "musicMenu", true},           {AudioType::CITY, "musicCity", true},
        {AudioType::DRIVING, "musicDriving", true},     {AudioType::FIGHTING, "musicFighting", true},
        {AudioType::BUTTON1, "audioButton1", false},    {AudioType::BUTTON2, "audioButton2", false},
        {AudioType::GET_ITEM, "audioGetItem", false},   {AudioType::UPGRADE, "audioUpgrade", false},
        {AudioType::NUM_ROLL, "audioNumRoll", true},    {AudioType::PICK_ITEM, "audioPickItem", false},
        {AudioType::PICK_CASH, "audioPickCash", false}, {AudioType::HANDGUN, "audioHandGun", false},
        {AudioType::MACHINE_GUN, "audioMachineGun", true}, {AudioType::ENGINE, "audioEngine", true},
        {AudioType::THROTTE, "audioThrotte", false},    {AudioType::BRAKE, "audioBrake", false},
        {AudioType::HIT_HUMAN, "audioHitHuman", false}, {AudioType::HIT_CAR, "audioHitCar", false},
        {AudioType::HIT_WALL, "audioHitWall", false},   {AudioType::SLOT_STICK, "audioSlotStick", false},
        {AudioType::SLOT_ROLL, "audioSlotRoll", true},  {AudioType::SLOT_STOP, "audioSlotStop", false},
        {AudioType::COUNT_DOWN, "audioCountDown", false}, {AudioType::STAR, "audioStar", false},
        {AudioType::EXPLODE, "audioExplode", false},    {AudioType::RELOAD, "audioReload", false},
        {AudioType::CAR_LAUNCH, "audioCarLaunch", false}, {AudioType::PAUSE, "audioPause", false},
        {AudioType::CAR_HIT_CAR, "audioCarHitCar", false}, {AudioType::CAR_HIT_HUMAN, "audioCarHitHuman", false},
        {AudioType::CAR_HIT_WALL, "audioCarHitWall", false}, {AudioType::AIMACHINEGUN, "audioAIMachineGun", false},
        {AudioType::PUNCH_PERSON, "audioPunchPerson", false}, {AudioType::STAR_LABEL, "audioStarLabel", false},
        {AudioType::MANPUNCHED, "audioManPunched", false}, {AudioType::WOMENPUNCHED, "audioWomenPunched", false},
        {AudioType::CARALARM, "audioCarAlarm", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        eng::Voice* v = voice(c.source);
        ASSERT_TRUE(v);
        // The number of the id is also the sound number stored in the scene, so a voice wired to
        // the wrong sound fails here even if it plays.
        EXPECT_EQ(v->soundId(), static_cast<int>(c.id));
        EXPECT_EQ(v->loop(), c.loops);
        // The voice must be silent before its own id is played; if an earlier id had started it,
        // the wiring would be crossed.
        EXPECT_FALSE(v->isPlaying());
        ac->play(c.id);
        EXPECT_TRUE(v->isPlaying());
        // Playing alone is not enough: the voice must also have an actual sound loaded.
        ASSERT_NE(v->sound(), nullptr);
        v->stop();
    }
    // The screams: whichever variant comes up is the one of that id.
    for (auto [id, a, b] : {std::tuple{AudioType::MANSCREAM, "audioManScream", "audioManScream2"},
                            std::tuple{AudioType::WOMENSCREAM, "audioWomenScream", "audioWomenScream2"}}) {
        SCOPED_TRACE(a);
        eng::Voice* first = voice(a);
        eng::Voice* second = voice(b);
        ASSERT_TRUE(first && second);
        EXPECT_EQ(first->soundId(), static_cast<int>(id));
        EXPECT_EQ(second->soundId(), static_cast<int>(id));
        ac->play(id);
        // Unequal flags mean that exactly one of the two variants started; both or neither would
        // fail.
        EXPECT_NE(first->isPlaying(), second->isPlaying());
    }
    // Covers the whole test, so an error logged while the scene was built fails it as well.
    EXPECT_EQ(eng::Log::errorCount(), 0);
}

TEST_F(SceneAudioTest, TheMenuWiresItsMusicAndInterfaceSoundsOnly) {
    AudioController* ac = load("MenuSence");
    ASSERT_TRUE(ac);
    ac->play(AudioType::MENU);
    ASSERT_TRUE(ac->musicMenu);
    EXPECT_TRUE(ac->musicMenu->isPlaying());
    // The track has to belong to the music group, not just be audible.
    EXPECT_EQ(ac->musicMenu->group(), eng::VoiceGroup::Music);
    ac->play(AudioType::PICK_CASH);
    EXPECT_TRUE(voice("audioPickCash")->isPlaying());
    // A city sound has no source here and plays nothing.
    EXPECT_FALSE(ac->audioHandGun);
    // Called with the source missing; the check below requires that this logs no error.
    ac->play(AudioType::HANDGUN);
    EXPECT_EQ(eng::Log::errorCount(), 0);
}

}  // namespace
}  // namespace city::test
