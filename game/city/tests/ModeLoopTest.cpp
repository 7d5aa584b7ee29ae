// The mode loop: the full switch in its order, the music rules, the health set aside for missions and the
// values that switch nothing.
#include <string>
#include <vector>

#include "game/city/tests/CityFixture.h"

namespace city::test {

// A mode that records its calls with what the rest of the switch had done by then.
class RecordingMode : public GameModeController {
    ENG_COMP(RecordingMode, GameModeController)
  public:
    // Null switches recording off. SetUp points it at the fixture's own vector only after the
    // loop's onCreate, so what creation calls on the modes never reaches the expected logs.
    static inline std::vector<std::string>* log = nullptr;
    // Optional, and evaluated inside each recorded call, so an entry shows the state at that
    // moment and not at the end of the switch. While it is empty, entries carry the call alone.
    static inline std::function<std::string()> snapshot;
    void MyUpdate() override {}
    void Reset(int index) override { note("Reset(" + std::to_string(index) + ")"); }
    void Exit() override { note("Exit"); }

  private:
    void note(const std::string& what) {
        if (log)
            log->push_back(std::string(EnumTraitsName()) + "." + what + (snapshot ? " " + snapshot() : ""));
    }
    // Any mode but NORMAL reads as MISSION, which is why the DELIVER recorder shows up as
    // "MISSION.Reset(2)" in the expected log.
    const char* EnumTraitsName() const { return mode == GAMEMODE::NORMAL ? "NORMAL" : "MISSION"; }
};
ENG_REGISTER(RecordingMode)

namespace {

class ModeLoopTest : public CityTest {
  protected:
    void SetUp() override {
        CityTest::SetUp();
        engine->addModule(std::make_unique<eng::Audio>());
        GlobalInf::musicFlag = GlobalInf::soundFlag = true;
        eng::Node* audioRoot = world().create("Audio");
        audio = audioRoot->add<AudioController>();
        audio->musicDriving = voice(audioRoot, "driving");
        audio->musicFighting = voice(audioRoot, "fighting");

        player = makePlayer();
        ui = make<GameUIController>("HUD");
        ui->minimapController = make<MiniMapController>("Map");
        tasks = make<TaskLabelController>("Registry");
        // Three entries make index 2 valid for the deliver test. All start enabled, so a disabled
        // one can only come from the switch.
        tasks->deliverTaskInfo.resize(3);
        for (auto& t : tasks->deliverTaskInfo) t.enableFlag = true;

        eng::Node* sys = world().create("GameController");
        labels = world().create("StartLabels");
        // Each mode value is paired with the GameController field its recorder belongs in. The
        // loop does not exist yet, so recorders and fields are kept in two parallel vectors and
        // joined by index further down.
        for (auto [m, field] :
             std::vector<std::pair<GAMEMODE, eng::Ref<GameModeController> GameController::*>>{
                 {GAMEMODE::NORMAL, &GameController::normalMode},
                 {GAMEMODE::DRIVING0, &GameController::driveMode},
                 {GAMEMODE::DELIVER, &GameController::deliverMode},
                 {GAMEMODE::SLOT, &GameController::slotMode},
                 {GAMEMODE::FIGHTING, &GameController::fightingMode}}) {
            auto* mode = sys->add<RecordingMode>();
            mode->mode = m;
            modes.push_back(mode);
            fields.push_back(field);
        }
        loop = sys->add<GameController>();
        // The fields have to be filled before onCreate, which takes its starting mode from them:
        // the tests rely on NORMAL being current afterwards.
        for (size_t i = 0; i < modes.size(); ++i) loop->*fields[i] = modes[i];
        loop->startLabelRoot = labels;
        loop->onCreate();
        RecordingMode::log = &log;
        RecordingMode::snapshot = nullptr;
    }
    void TearDown() override {
        // Both statics outlive the fixture, while the log pointer and the snapshot's captures
        // refer into it. They are cleared before the base teardown, so a mode called from there
        // records nothing.
        RecordingMode::log = nullptr;
        RecordingMode::snapshot = nullptr;
        CityTest::TearDown();
    }
    static eng::Voice* voice(eng::Node* root, const char* name) {
        eng::Voice* v = root->world().create(name, root)->add<eng::Voice>();
        // The sound is much longer than the 30 frames the music test runs, so the loop does not
        // wrap around and a smaller position can only mean a restart.
        std::vector<float> pcm(eng::Sound::kRate * 4, 0.1f);
        v->setSound(eng::Sound::fromSamples(pcm));
        v->setLoop(true);
        return v;
    }
    // Gives null for a value without a recorder, so a comparison with curMode would then expect no
    // mode at all.
    GameModeController* mode(GAMEMODE m) {
        for (auto* x : modes)
            if (x->mode == m) return x;
        return nullptr;
    }
    // Counts only the calls whose arguments are exactly this mode and index. It returns a number
    // rather than a flag, so a test can also check that the start was reported once.
    int taskStarts(int mode, int index) const {
        int n = 0;
        for (auto& c : host.calls)
            n += c.first == "flurryEvent_onTaskStart" && c.second == std::vector<int32_t>{mode, index};
        return n;
    }

    AudioController* audio = nullptr;
    PlayerController* player = nullptr;
    GameUIController* ui = nullptr;
    TaskLabelController* tasks = nullptr;
    GameController* loop = nullptr;
    eng::Node* labels = nullptr;
    std::vector<GameModeController*> modes;
    std::vector<eng::Ref<GameModeController> GameController::*> fields;
    std::vector<std::string> log;
};

TEST_F(ModeLoopTest, DeliverFromDrivingFreeRoamRunsTheSwitchInOrder) {
    // The fighting music, the car, the button flag and the map target are all set beforehand, so
    // that the switch has something to undo.
    audio->play(AudioType::FIGHTING);
    auto* car = make<VechicleController>("Car");
    player->car = car;
    player->curState = PLAYERSTATE::CAR;
    GlobalInf::playerHealthVal = 80;
    ui->getOnCarBtnFlag = true;
    ui->minimapController->targetFlag = true;
    // What the switch has done when each mode call runs.
    RecordingMode::snapshot = [&] {
        std::string s;
        // Entry 1 is read although index 2 is the one started, so "withdrawn" shows that the
        // offers not chosen are disabled too.
        s += tasks->deliverTaskInfo[1].enableFlag ? "offers" : "withdrawn";
        s += labels->isActive() ? ",labels" : ",hidden";
        s += ",aside" + std::to_string(loop->citySenceHealthVal);
        s += taskStarts(2, 2) ? ",started" : ",unstarted";
        s += ui->minimapController->targetFlag ? ",target" : ",cleared";
        s += player->car ? ",driving" : ",onfoot";
        s += audio->musicFighting->isPlaying() ? ",fighting" : ",quiet";
        s += audio->musicDriving->isPlaying() ? ",driving" : "";
        return s;
    };
    loop->ChangeMode(GAMEMODE::DELIVER, 2);
    // Exit and Reset see the same state, so all of these steps come before the old mode's Exit.
    // "aside80" is the health of 80 set above. There is no ",driving" after "quiet", so the new
    // music starts only once Reset has run.
    const std::string before = "withdrawn,hidden,aside80,started,cleared,onfoot,quiet";
    EXPECT_EQ(log, (std::vector<std::string>{"NORMAL.Exit " + before, "MISSION.Reset(2) " + before}));
    EXPECT_TRUE(audio->musicDriving->isPlaying());
    EXPECT_FALSE(ui->getOnCarBtnFlag);
    EXPECT_EQ(loop->curGameMode, GAMEMODE::DELIVER);
    EXPECT_EQ(loop->preMode.get(), mode(GAMEMODE::NORMAL));
    EXPECT_EQ(loop->index, 2);
}

TEST_F(ModeLoopTest, MusicFollowsTheModeTable) {
    struct Case {
        GAMEMODE from, to;
        bool fightingAfter, fightingRestarted, drivingAfter;
    };
    // Free roam keeps the fighting music running into SLOT, a fight starts it again from the
    // beginning, and coming back from a fight leaves it untouched. DRIVING0 to itself restarts the
    // driving music.
    const std::vector<Case> cases{
        {GAMEMODE::NORMAL, GAMEMODE::SLOT, true, false, false},
        {GAMEMODE::NORMAL, GAMEMODE::FIGHTING, true, true, false},
        {GAMEMODE::FIGHTING, GAMEMODE::NORMAL, true, false, false},
        {GAMEMODE::DRIVING0, GAMEMODE::DRIVING0, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(int(c.from)) + " -> " + std::to_string(int(c.to)));
        // Silences what the previous case left playing, so that each case begins with one voice.
        audio->stopAll();
        // The starting mode is written directly, because reaching it through ChangeMode would
        // already apply the music rules under test.
        loop->curMode = mode(c.from);
        loop->curGameMode = c.from;
        audio->play(c.from == GAMEMODE::DRIVING0 ? AudioType::DRIVING : AudioType::FIGHTING);
        // Moves the position off zero. Without it a restarted voice could not be told from one
        // left alone.
        engine->runFrames(30);
        const float fightingAt = audio->musicFighting->position();
        const float drivingAt = audio->musicDriving->position();
        loop->ChangeMode(c.to, 0);
        EXPECT_EQ(audio->musicFighting->isPlaying(), c.fightingAfter);
        EXPECT_EQ(audio->musicDriving->isPlaying(), c.drivingAfter);
        if (c.fightingAfter && c.fightingRestarted) {
            EXPECT_LT(audio->musicFighting->position(), fightingAt);
        } else if (c.fightingAfter) {
            // No frame runs between the switch and this check, so a voice left alone may stand at
            // exactly the same position.
            EXPECT_GE(audio->musicFighting->position(), fightingAt);
        }
        if (c.drivingAfter) {
            EXPECT_LT(audio->musicDriving->position(), drivingAt);  // stopped, played again
        }
    }
}

TEST_F(ModeLoopTest, RestartStartsWithTheFreeRoamHealth) {
    GlobalInf::playerHealthVal = 80;
    loop->ChangeMode(GAMEMODE::DELIVER, 0);
    GlobalInf::playerHealthVal = 20;  // the failed attempt
    // With the flag up, the switch gives back the 80 set aside on the first entry instead of
    // setting aside the 20 of the failed attempt. The switch also lowers the flag.
    GlobalInf::restarFlag = true;
    loop->ChangeMode(GAMEMODE::DELIVER, 0);
    EXPECT_EQ(GlobalInf::playerHealthVal, 80);
    EXPECT_FALSE(GlobalInf::restarFlag);
    GlobalInf::playerHealthVal = 35;
    loop->ChangeMode(GAMEMODE::NORMAL, 0);
    EXPECT_EQ(GlobalInf::playerHealthVal, 80);
    // Wiping the value in memory first makes sure that the 80 read back comes from the store.
    GlobalInf::playerHealthVal = 0;
    StoreDateController::GetPlayerHealthVal();
    EXPECT_EQ(GlobalInf::playerHealthVal, 80);  // saved
    EXPECT_TRUE(labels->isActive());
    EXPECT_FLOAT_EQ(tasks->countTime, 5.f);
}

TEST_F(ModeLoopTest, EmptyAndOutOfRangeSwitchNothing) {
    // Neither value calls a mode or moves curMode, yet the steps around that still run: the start
    // is reported, the index kept, the button flag cleared and the labels hidden. The host's calls
    // are not cleared between passes, but the count stays 1 because the mode is part of the match.
    for (int m : {7, 12}) {
        SCOPED_TRACE(m);
        log.clear();
        ui->getOnCarBtnFlag = true;
        loop->ChangeMode(static_cast<GAMEMODE>(m), 3);
        EXPECT_TRUE(log.empty());
        EXPECT_EQ(loop->curMode.get(), mode(GAMEMODE::NORMAL));
        EXPECT_EQ(taskStarts(m, 3), 1);
        EXPECT_EQ(loop->index, 3);
        EXPECT_FALSE(ui->getOnCarBtnFlag);
        EXPECT_FALSE(labels->isActive());
    }
}

TEST_F(ModeLoopTest, FirstLaunchStartsInTheEmptyMode) {
    GlobalInf::firstOpenGameFlag = true;
    auto* empty = loop->node()->add<RecordingMode>();
    empty->mode = GAMEMODE::EMPTY;
    loop->emptyMpde = empty;
    // SetUp has already run onCreate once with the field unset. This second run shows that the
    // first-launch flag selects the empty mode over NORMAL.
    loop->onCreate();
    EXPECT_EQ(loop->curMode.get(), empty);
}

}  // namespace
}  // namespace city::test
