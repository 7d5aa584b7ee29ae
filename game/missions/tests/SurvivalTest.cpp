// The survival mission: the wave machine's timing, the group ends and their texts, the spawn points, the
// stats a spawned gangster gets, the end, the death and a broken arena.
#include <sstream>

#include "engine/core/Rnd.h"
#include "engine/core/Time.h"
#include "game/city/RoadPointInfo.h"
#include "game/missions/SurvivalModeController.h"
#include "game/missions/tests/ArenaFixture.h"

namespace city::test {
namespace {

/// One wave: its delay and the kinds of its entries.
struct Wave {
    float delay;
    std::vector<NPCTYPE> kinds;
    int level = 0;
};
using Group = std::vector<Wave>;

class SurvivalTest : public ArenaTest {
  protected:
    void SetUp() override {
        ArenaTest::SetUp();
        row(NPCTYPE::GANSTARWHITE_PUNCH, AIInfo{50, 5.f, 1.f, 0.5f, false, false, 10, 0.1f});
        mode = make<SurvivalModeController>("Survival");
        mode->genInterval = 0.5f;
        current(mode);
        frame();  // the modes bind their death hooks on their first frame
    }
    /// Writes "SurvivalMode/SurvivalMode<index>" with spawn points on the x axis at x = 20 + 10 i, each
    /// with a first attack-path point 5 nearer the centre, and the given groups.
    void arena(int index, const std::vector<Group>& groups, int points = 1) {
        std::ostringstream j;
        j << R"({"format":1,"kind":"template","name":"Arena","nodes":[{"id":1,"name":"Arena","comps":[)"
          << R"({"id":2,"type":"SurvivalModeInfo","f":{"playerDefaultPos":[0,0,0],"startPointList":[)";
        for (int i = 0; i < points; ++i) j << (i ? "," : "") << R"({"ref":)" << 10 + i << "}";
        j << R"(],"firstPointList":[)";
        for (int i = 0; i < points; ++i) j << (i ? "," : "") << R"({"ref":)" << 50 + i << "}";
        j << R"(],"npcGroupList":[)";
        for (size_t g = 0; g < groups.size(); ++g) {
            j << (g ? "," : "") << R"({"waveInfoList":[)";
            for (size_t w = 0; w < groups[g].size(); ++w) {
                const Wave& wv = groups[g][w];
                j << (w ? "," : "") << R"({"delayTime":)" << wv.delay << R"(,"waveAIList":[)";
                for (size_t e = 0; e < wv.kinds.size(); ++e)
                    j << (e ? "," : "") << R"({"typeIndex":)" << static_cast<int>(wv.kinds[e])
                      << R"(,"level":)" << wv.level << "}";
                j << "]}";
            }
            j << "]}";
        }
        j << R"(]}}],"children":[)";
        for (int i = 0; i < points; ++i)
            j << (i ? "," : "") << R"({"id":)" << 10 + i << R"(,"name":"Spawn)" << i << R"(","pos":[)"
              << 20 + 10 * i << R"(,0,0]})";
        for (int i = 0; i < points; ++i)
            j << ","
              << R"({"id":)" << 30 + i << R"(,"name":"First)" << i << R"(","pos":[)" << 15 + 10 * i
              << R"(,0,0],"comps":[{"id":)" << 50 + i << R"(,"type":"RoadPointInfo"}]})";
        j << "]}]}";
        writeTemplate("SurvivalMode/SurvivalMode" + std::to_string(index), j.str());
    }
    /// Starts mission index and runs out its 4.5-s countdown.
    void start(int index) {
        mode->Reset(index);
        advance(SurvivalModeController::kIntervalExecuteTime);  // the timer "ResetDelay"
        while (mode->beforeGameFlag) frame();
    }
    /// Frames until the pool has handed out n persons in all (at most limit seconds).
    float untilOut(size_t n, float limit = 30.f) {
        float t = 0.f;
        while (spawned() < n && t < limit) {
            frame();
            t += 0.02f;
        }
        return t;
    }
    size_t spawned() const { return spawnLog.size(); }
    void frame(float dt = 0.02f) {
        ArenaTest::frame(dt);
        for (const auto& r : pool->enableAIList)
            if (r && std::find(spawnLog.begin(), spawnLog.end(), r.get()) == spawnLog.end())
                spawnLog.push_back(r.get());
    }
    void advance(float t) {
        for (; t > 0.02f + 1e-6f; t -= 0.02f) frame();
        if (t > 1e-6f) frame(t);
    }
    /// Kills the person and lets its 3-s death run out, so the pool takes it back.
    void killAndRecycle(AIController* ai) {
        kill(ai);
        advance(3.2f);
    }

    SurvivalModeController* mode = nullptr;
    std::vector<AIController*> spawnLog;
};

TEST_F(SurvivalTest, WavesSpawnAfterTheirDelayPlusOneSpawnStepAndTheGroupIsOutAfterTheLast) {
    stock(NPCTYPE::GANSTARWHITE_PUNCH, 2);
    arena(0, {{{2.f, {NPCTYPE::GANSTARWHITE_PUNCH}}, {3.f, {NPCTYPE::GANSTARWHITE_PUNCH}}}});
    start(0);
    ASSERT_TRUE(mode->info);
    EXPECT_EQ(wave->label->text(), "Wave 1/1");
    const float g = mode->genInterval;
    const float first = untilOut(1);
    EXPECT_NEAR(first, 2.f + g, 0.07f);
    // One more spawn step ends the first wave; the second waits its 3 s and a step from there.
    const float second = untilOut(2);
    EXPECT_NEAR(second, g + 3.f + g, 0.1f);
    EXPECT_GE(mode->waveInterval, 0.f) << "the last wave's end is one more step away";
    advance(g + 0.05f);
    EXPECT_FLOAT_EQ(mode->waveInterval, -1.f);
    EXPECT_EQ(mode->curWaveNum, 0);
}

TEST_F(SurvivalTest, TheLastDeathEndsTheMissionOneSecondLaterScoredByTheWholeSecondsUsed) {
    stock(NPCTYPE::GANSTARWHITE_PUNCH, 2);
    arena(0, {{{0.f, {NPCTYPE::GANSTARWHITE_PUNCH}}}});
    start(0);
    untilOut(1);
    advance(mode->genInterval + 0.05f);  // the wave's end: the group is out
    ASSERT_LT(mode->waveInterval, 0.f);
    kill(spawnLog[0]);
    EXPECT_TRUE(mode->NoAILeftFlag);
    const float used = mode->useTime;
    advance(0.98f);
    EXPECT_EQ(mode->resultPages(), 0) << "no page before the second has passed";
    advance(0.06f);
    ASSERT_EQ(mode->resultPages(), 1);
    EXPECT_FALSE(mode->lastResultFail());
    EXPECT_EQ(mode->lastResultScore(), static_cast<int>(used + 1.f));
}

TEST_F(SurvivalTest, WithABodyStillOutTheEndWaitsUntilThePoolHasTakenItBack) {
    stock(NPCTYPE::GANSTARWHITE_PUNCH, 2);
    arena(0, {{{0.f, {NPCTYPE::GANSTARWHITE_PUNCH, NPCTYPE::GANSTARWHITE_PUNCH}}}});
    start(0);
    untilOut(2);
    advance(mode->genInterval + 0.05f);
    kill(spawnLog[0]);
    advance(1.f);  // the first body still lies there
    kill(spawnLog[1]);
    EXPECT_FALSE(mode->NoAILeftFlag) << "two persons listed out: the dying one is not the last";
    advance(1.5f);
    EXPECT_EQ(mode->resultPages(), 0);
    // Both bodies recycled 3 s after their deaths; the group ends then, the page 1 s later.
    advance(2.f + 1.1f);
    EXPECT_EQ(mode->resultPages(), 1);
}

TEST_F(SurvivalTest, ThreeGroupsShowWaveClearThenTheNextGroupsNumberOnceTheBodyIsGone) {
    stock(NPCTYPE::GANSTARWHITE_PUNCH, 4);
    arena(0, {{{0.f, {NPCTYPE::GANSTARWHITE_PUNCH}}, {5.f, {NPCTYPE::GANSTARWHITE_PUNCH}}},
              {{0.f, {NPCTYPE::GANSTARWHITE_PUNCH}}},
              {{0.f, {NPCTYPE::GANSTARWHITE_PUNCH}}}});
    start(0);
    untilOut(1);
    // A death while a later wave of the group is pending leaves the group running.
    kill(spawnLog[0]);
    EXPECT_EQ(mode->curGroupNum, 0);
    EXPECT_NE(pick->label->text(), "WaveClear");
    untilOut(2);
    advance(mode->genInterval + 0.05f);
    ASSERT_LT(mode->waveInterval, 0.f);
    advance(3.f);  // the first body is gone
    kill(spawnLog[1]);
    EXPECT_EQ(pick->label->text(), "WaveClear");
    EXPECT_EQ(mode->curGroupNum, 0);
    advance(3.1f);
    EXPECT_EQ(mode->curGroupNum, 1);
    EXPECT_EQ(pick->label->text(), "Wave 2/3");
}

TEST_F(SurvivalTest, SpawnPointsNeverRepeatWhileThereAreTwoAndAlwaysTheOneWhenAlone) {
    struct Case {
        int points;
        std::vector<float> expectX;
    } cases[] = {{1, {20.f, 20.f, 20.f}}, {2, {30.f, 20.f, 30.f}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.points);
        stock(NPCTYPE::GANSTARWHITE_PUNCH, 3);
        arena(c.points,
              {{{0.f,
                 {NPCTYPE::GANSTARWHITE_PUNCH, NPCTYPE::GANSTARWHITE_PUNCH, NPCTYPE::GANSTARWHITE_PUNCH}}}},
              c.points);
        mode->preRandomNum = 0;
        spawnLog.clear();
        start(c.points);
        eng::rnd().script({0.f, 0.f, 0.f, 0.f, 0.f, 0.f, 0.f, 0.f, 0.f});  // every draw 0
        std::vector<float> xs;
        for (size_t i = 1; i <= 3; ++i) {
            untilOut(i);
            xs.push_back(spawnLog.back()->chasingStartPos.x);
        }
        EXPECT_EQ(xs, c.expectX);
        eng::rnd().stopScript();
        mode->ClearAI();
        mode->Exit();
        frame();
    }
}

TEST_F(SurvivalTest, ASpawnedGangsterTakesTheSharedLevelZeroGunRecordWithItsRowsValuesAndRuns) {
    // Levels above the row's last read the last one (the table holds four).
    stats->aiData[static_cast<size_t>(NPCTYPE::GANSTARWHITE_HG)].infoList = {
        AIInfo{10, 1.f, 1.f, 0.1f, true, false, 1, 0.f}, AIInfo{20, 2.f, 1.f, 0.2f, true, false, 2, 0.f},
        AIInfo{30, 3.f, 1.f, 0.3f, true, false, 3, 0.f},
        AIInfo{80, 12.f, 0.4f, 0.7f, true, false, 40, 0.25f}};
    stock(NPCTYPE::GANSTARWHITE_HG, 1);
    Wave w{0.f, {NPCTYPE::GANSTARWHITE_HG}, 5};
    arena(0, {{w}});
    pool->ganstarWhiteList.front()->policeFlag = true;
    start(0);
    untilOut(1);
    AIController* ai = spawnLog[0];
    const std::shared_ptr<GunsInfo> shared = guns->GetGunInfo(1, 0);
    ASSERT_TRUE(shared);
    EXPECT_EQ(ai->gunInfo, shared) << "the table's record itself, not a copy";
    EXPECT_FLOAT_EQ(shared->damage, 12.f);
    EXPECT_FLOAT_EQ(shared->shotInterval, 0.4f);
    EXPECT_FLOAT_EQ(shared->accuracy, 0.7f);
    EXPECT_FLOAT_EQ(ai->healthCtl->healthVal, 80.f);
    EXPECT_FALSE(ai->policeFlag);
    EXPECT_TRUE(ai->handGunFlag);
    EXPECT_EQ(ai->fallingMoneyVal, 40);
    EXPECT_FLOAT_EQ(ai->fallingBulletRate, 0.25f);
    EXPECT_EQ(state(ai), AISTATE::RUN);
    ASSERT_TRUE(ai->runStateCurPoint);
    EXPECT_FLOAT_EQ(ai->runStateCurPoint->node()->pos().x, 15.f) << "the spawn point's first path point";
}

TEST_F(SurvivalTest, DeathFreezesTheWavesAndFourSecondsLaterFailsAndEmptiesThePool) {
    stock(NPCTYPE::GANSTARWHITE_PUNCH, 3);
    arena(0,
          {{{0.f, {NPCTYPE::GANSTARWHITE_PUNCH, NPCTYPE::GANSTARWHITE_PUNCH, NPCTYPE::GANSTARWHITE_PUNCH}}}});
    start(0);
    untilOut(1);
    player->onPlayerDie.raise();
    const float used = mode->useTime;
    advance(4.f);
    EXPECT_FLOAT_EQ(mode->useTime, used) << "no timer while dead";
    EXPECT_EQ(spawned(), 1u) << "no spawns while dead";
    player->resetSence.raise();
    ASSERT_EQ(mode->resultPages(), 1);
    EXPECT_TRUE(mode->lastResultFail());
    EXPECT_TRUE(pool->enableAIList.empty());
}

TEST_F(SurvivalTest, ABrokenOrMissingArenaEndsTheStartAsAFailedRun) {
    struct Case {
        const char* what;
        std::string json;
    } cases[] = {
        {"missing", ""},
        {"no group",
         R"({"format":1,"kind":"template","name":"A","nodes":[{"id":1,"name":"A","comps":[{"id":2,
            "type":"SurvivalModeInfo","f":{"startPointList":[{"ref":3}],"firstPointList":[{"ref":4}]}}],
            "children":[{"id":3,"name":"S"},{"id":4,"name":"F","comps":[{"id":5,"type":"RoadPointInfo"}]}]}]})"},
        {"lists of different lengths",
         R"({"format":1,"kind":"template","name":"A","nodes":[{"id":1,"name":"A","comps":[{"id":2,
            "type":"SurvivalModeInfo","f":{"startPointList":[{"ref":3}],"firstPointList":[],
            "npcGroupList":[{"waveInfoList":[{"delayTime":0,"waveAIList":[]}]}]}}],
            "children":[{"id":3,"name":"S"}]}]})"},
    };
    int index = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.json.empty()) writeTemplate("SurvivalMode/SurvivalMode" + std::to_string(index), c.json);
        SurvivalModeController* m = make<SurvivalModeController>("Survival");
        current(m);
        m->Reset(index++);
        EXPECT_EQ(m->resultPages(), 1);
        EXPECT_TRUE(m->lastResultFail());
        EXPECT_FALSE(m->info);
        engine->time().setScale(1.f);
        advance(0.6f);  // the fade-in timer finds no arena and does nothing harmful
    }
}

}  // namespace
}  // namespace city::test
