// The assassination mission: the guards placed at once from each group's first wave, the target's death
// from any cause winning, the time-out and the death losing, and the run ending only once.
#include <sstream>

#include "engine/core/Rnd.h"
#include "engine/core/Time.h"
#include "game/city/RoadPointInfo.h"
#include "game/missions/FightingModeController.h"
#include "game/missions/tests/ArenaFixture.h"

namespace city::test {
namespace {

// Adds an assassination mode, two kinds of guard and a writer for arena templates to the arena
// fixture. Tests write an arena first and then call Reset or start() with the same index.
class FightingTest : public ArenaTest {
  protected:
    void SetUp() override {
        ArenaTest::SetUp();
        // The first number is the guard's health; the 40 of the second row is read back in the
        // first test. Kinds without a row here have no stats at all.
        row(NPCTYPE::GANSTARBLACK_MG, AIInfo{60, 4.f, 0.2f, 0.5f, false, true, 10, 0.1f});
        row(NPCTYPE::GANSTARWHITE_HG, AIInfo{40, 3.f, 0.5f, 0.6f, true, false, 5, 0.f});
        // No arena below places more than two guards of one kind at once, so four of each never
        // run out.
        stock(NPCTYPE::GANSTARBLACK_MG, 4);
        stock(NPCTYPE::GANSTARWHITE_HG, 4);
        mode = make<FightingModeController>("Fighting");
        mode->levelTime = {120, 150};
        current(mode);
        frame();
    }
    /// Writes "FightingMode/Fighting<index>": group g stands at a patrol loop of two points at x = 30 g
    /// (its post alone, without a link, when unlinked); groups[g] lists the entries of each of its waves as
    /// (kind, standFlag).
    void arena(int index, const std::vector<std::vector<std::vector<std::pair<NPCTYPE, bool>>>>& groups,
               bool unlinked = false) {
        // Ids are computed so the refs can be written before their nodes. Group g has its post at
        // node 100 + 10g with component one higher, and its leg at five above that. Group 1 thus
        // has post 110 with component 111, and leg 115 with component 116.
        std::ostringstream j;
        j << R"({"format":1,"kind":"template","name":"Arena","nodes":[{"id":1,"name":"Arena","comps":[)"
          << R"({"id":2,"type":"FightingModeInfo","f":{"playerDefaultPos":[0,0,-30],"playerDefaultAngle":[0,180,0],)"
          << R"("startPointList":[)";
        for (size_t g = 0; g < groups.size(); ++g)
            j << (g ? "," : "") << R"({"ref":)" << 100 + 10 * g + 1 << "}";
        j << R"(],"npcGroupList":[)";
        for (size_t g = 0; g < groups.size(); ++g) {
            j << (g ? "," : "") << R"({"waveInfoList":[)";
            for (size_t w = 0; w < groups[g].size(); ++w) {
                j << (w ? "," : "") << R"({"delayTime":0,"waveAIList":[)";
                for (size_t e = 0; e < groups[g][w].size(); ++e)
                    j << (e ? "," : "") << R"({"typeIndex":)" << static_cast<int>(groups[g][w][e].first)
                      << R"(,"standFlag":)" << (groups[g][w][e].second ? "true" : "false") << "}";
                j << "]}";
            }
            j << "]}";
        }
        j << R"(]}}],"children":[)";
        for (size_t g = 0; g < groups.size(); ++g) {
            const int a = 100 + 10 * static_cast<int>(g), b = a + 5;
            j << (g ? "," : "") << R"({"id":)" << a << R"(,"name":"Post","pos":[)" << 30 * g
              << R"(,0,0],"comps":[{"id":)" << a + 1 << R"(,"type":"RoadPointInfo","f":{"linkPoint":[)";
            // Unlinked empties only the post's list; the leg still links back to the post.
            if (!unlinked) j << R"({"ref":)" << b + 1 << "}";
            j << R"(]}}]},{"id":)" << b << R"(,"name":"Leg","pos":[)" << 30 * g << R"(,0,10],"comps":[{"id":)"
              << b + 1 << R"(,"type":"RoadPointInfo","f":{"linkPoint":[{"ref":)" << a + 1 << "}]}}]}";
        }
        j << "]}]}";
        writeTemplate("FightingMode/Fighting" + std::to_string(index), j.str());
    }
    void start(int index) {
        mode->Reset(index);
        // Leaves the start phase behind, so a rest time set afterwards is counted down by the
        // running mission.
        advance(0.5f);
        while (mode->beforeGameFlag) frame();
    }

    FightingModeController* mode = nullptr;
};

using K = NPCTYPE;

TEST_F(FightingTest, TheFirstWaveOfEachGroupStandsAtItsPostArmedAndTheFirstGuardIsTheTarget) {
    // Group 0 has a second wave on purpose. Only the first waves are placed, three guards and one,
    // which makes the four expected below.
    arena(0, {{{{K::GANSTARBLACK_MG, true}, {K::GANSTARWHITE_HG, false}, {K::GANSTARWHITE_HG, false}},
               {{K::GANSTARWHITE_HG, false}}},
              {{{K::GANSTARBLACK_MG, false}}}});
    mode->Reset(0);
    ASSERT_EQ(pool->enableAIList.size(), 4u)
        << "three of group 0's first wave and one of group 1; later waves ignored";
    AIController* target = mode->targetAI.get();
    ASSERT_TRUE(target);
    EXPECT_EQ(target, pool->enableAIList[0].get());
    EXPECT_EQ(target->type, K::GANSTARBLACK_MG);
    struct Expect {
        // Posts stand at x = 30g, so the first three guards start at 0 and group 1's guard at 30.
        float x;
        bool stand;
    } expect[] = {{0.f, true}, {0.f, false}, {0.f, false}, {30.f, false}};
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        AIController* ai = pool->enableAIList[i].get();
        EXPECT_TRUE(ai->node()->isActive());
        EXPECT_TRUE(ai->attackAIFlag);
        EXPECT_EQ(ai->fightModeStandFlag, expect[i].stand);
        EXPECT_FLOAT_EQ(ai->chasingStartPos.x, expect[i].x);
        // A guard without the stand flag draws at random whether to idle or walk, so either state
        // is right for him. A standing one must idle.
        if (expect[i].stand)
            EXPECT_EQ(state(ai), AISTATE::IDLE);
        else
            EXPECT_TRUE(state(ai) == AISTATE::IDLE || state(ai) == AISTATE::WALK);
        EXPECT_FLOAT_EQ(ai->moveTarget.z, 10.f) << "heading for the post's linked point";
    }
    EXPECT_FLOAT_EQ(pool->enableAIList[1]->healthCtl->healthVal, 40.f);
    EXPECT_EQ(pool->enableAIList[1]->gunInfo, guns->GetGunInfo(1, 0));
}

TEST_F(FightingTest, AGuardWhosePostHasNoLinkStaysAtHisPost) {
    arena(0, {{{{K::GANSTARWHITE_HG, true}}}, {{{K::GANSTARWHITE_HG, false}}}}, true);
    // The first guard has the stand flag and needs no draw, so the single scripted value is meant
    // for the second.
    eng::rnd().script({1.f});  // the second guard walks
    mode->Reset(0);
    eng::rnd().stopScript();
    ASSERT_EQ(pool->enableAIList.size(), 2u);
    AIController* guard = pool->enableAIList[1].get();
    EXPECT_EQ(state(guard), AISTATE::WALK);
    EXPECT_FLOAT_EQ(guard->moveTarget.x, 30.f) << "nowhere to walk but his post";
    EXPECT_FLOAT_EQ(guard->moveTarget.z, 0.f);
    advance(3.f);
    EXPECT_LT(eng::distance(guard->node()->pos(), eng::vec3(30.f, 0.f, 0.f)), 1.f);
}

TEST_F(FightingTest, AWalkingGuardIdlesOnADrawOfZeroAndWalksOnOneOrTwo) {
    arena(0, {{{{K::GANSTARWHITE_HG, false}}}});
    const std::pair<float, AISTATE> cases[] = {
        {0.f, AISTATE::IDLE}, {1.f, AISTATE::WALK}, {2.f, AISTATE::WALK}};
    for (const auto& [draw, expect] : cases) {
        SCOPED_TRACE(draw);
        // The script covers the Reset alone and is stopped straight after, so later draws are
        // random again.
        eng::rnd().script({draw});
        mode->Reset(0);
        eng::rnd().stopScript();
        ASSERT_TRUE(mode->targetAI);
        EXPECT_EQ(state(mode->targetAI.get()), expect);
        // Hands the guard back and leaves the mode, so the next draw starts with an empty arena.
        mode->ClearAI();
        mode->Exit();
        frame();
    }
}

TEST_F(FightingTest, AGuardsDeathCountsTheTargetsDeathWinsWithTheWholeSecondsLeft) {
    arena(1, {{{{K::GANSTARBLACK_MG, true}, {K::GANSTARWHITE_HG, true}}}});
    start(1);
    AIController* target = mode->targetAI.get();
    AIController* guard = pool->enableAIList[1].get();
    kill(guard);
    EXPECT_EQ(mode->killNum, 1);
    EXPECT_EQ(mode->resultPages(), 0);
    // The score drops the fraction, so 17.8 s left gives 17.
    mode->restTime = 17.8f;
    // Any cause: here the health simply runs out, as from another person's fire.
    kill(target);
    ASSERT_EQ(mode->resultPages(), 1);
    EXPECT_FALSE(mode->lastResultFail());
    EXPECT_EQ(mode->lastResultScore(), 17);
}

TEST_F(FightingTest, TheTimeOutLosesWithScoreZeroAndALaterTargetDeathOpensNoSecondPage) {
    arena(0, {{{{K::GANSTARBLACK_MG, true}}}});
    start(0);
    mode->restTime = 0.3f;
    // 0.4 s outlasts the 0.3 s left on the clock while the target is still alive.
    advance(0.4f);
    ASSERT_EQ(mode->resultPages(), 1);
    EXPECT_TRUE(mode->lastResultFail());
    EXPECT_EQ(mode->lastResultScore(), 0);
    engine->time().setScale(1.f);  // the OK fade runs with the mode still current
    kill(mode->targetAI.get());
    EXPECT_EQ(mode->resultPages(), 1);
}

TEST_F(FightingTest, AWinNearTheTimeOutIsTheOnlyPage) {
    arena(0, {{{{K::GANSTARBLACK_MG, true}}}});
    start(0);
    // The kill wins at once with 0.3 s left. The 0.5 s that follow would carry the clock past
    // zero, and that must not open a failed page.
    mode->restTime = 0.3f;
    kill(mode->targetAI.get());
    engine->time().setScale(1.f);
    advance(0.5f);
    EXPECT_EQ(mode->resultPages(), 1);
    EXPECT_FALSE(mode->lastResultFail());
}

TEST_F(FightingTest, TheTargetDyingAfterThePlayerDiedWinsNothing) {
    arena(0, {{{{K::GANSTARBLACK_MG, true}}}});
    start(0);
    // From this event on the run is decided, although the failed page opens only when resetSence
    // is raised. The kill falls between the two.
    player->onPlayerDie.raise();
    kill(mode->targetAI.get());
    EXPECT_EQ(mode->resultPages(), 0);
    player->resetSence.raise();
    ASSERT_EQ(mode->resultPages(), 1);
    EXPECT_TRUE(mode->lastResultFail());
    // Ending the run also clears the guards that were out.
    EXPECT_TRUE(pool->enableAIList.empty());
}

TEST_F(FightingTest, AGuardWithoutAStatsRowIsSkippedAndAMissingArenaFailsTheStart) {
    // The first entry's kind has no stats row, so he is passed over and the target is the first
    // guard actually placed, not the first one listed.
    arena(0, {{{{K::GANSTARBLACK_PUNCH, false}, {K::GANSTARBLACK_MG, true}}}});
    mode->Reset(0);
    ASSERT_EQ(pool->enableAIList.size(), 1u);
    EXPECT_EQ(mode->targetAI->type, K::GANSTARBLACK_MG);
    mode->Exit();
    frame();
    FightingModeController* other = make<FightingModeController>("Fighting2");
    current(other);
    // No template was written for index 3, so Reset itself ends the run with a failed page.
    other->Reset(3);
    EXPECT_EQ(other->resultPages(), 1);
    EXPECT_TRUE(other->lastResultFail());
}

}  // namespace
}  // namespace city::test
