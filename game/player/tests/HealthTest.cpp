// The health of the player, the player's car and everyone else: saving, the one death report, the kit
// tutorials and the revival.
#include <gtest/gtest.h>

#include "game/city/tests/CityFixture.h"
#include "game/player/HealthController.h"

namespace city::test {
namespace {

// Holders made in one test share the deaths counter, since each one's OnDestroy adds to it; a
// check made after a second holder was hit therefore still counts the first one's death.
class HealthTest : public CityTest {
  protected:
    HealthController* holder(bool player, bool car, float health = 100.f) {
        auto* h = make<HealthController>("Holder");
        h->playerFlag = player;
        h->playerCarFlag = car;
        h->healthVal = health;
        h->OnDestroy.add([this] { ++deaths; });
        return h;
    }
    // Puts -99 into the shared value before loading, so the number returned is what the load wrote
    // and not one that a hit left in memory.
    static int savedPlayerHealth() {
        GlobalInf::playerHealthVal = -99;
        StoreDateController::GetPlayerHealthVal();
        return GlobalInf::playerHealthVal;
    }
    int deaths = 0;
};

// The field keeps the fraction while the saved copy drops it: 20 - 7.3 leaves 12.7 in healthVal
// and 12 in the store. An overkill such as 12 - 17 ends at 0 in both, not at -5.
TEST_F(HealthTest, PlayerHitsSaveTheTruncatedHealthNeverBelowZero) {
    struct Case {
        float start, hit, health;
        int saved;
    } cases[] = {{100.f, 30.f, 70.f, 70}, {12.f, 17.f, 0.f, 0}, {20.f, 7.3f, 12.7f, 12}};
    for (const Case& c : cases) {
        HealthController* h = holder(true, false, c.start);
        h->Damaged(c.hit);
        EXPECT_FLOAT_EQ(h->healthVal, c.health) << c.start << " - " << c.hit;
        EXPECT_EQ(GlobalInf::playerHealthVal, c.saved);
        EXPECT_EQ(savedPlayerHealth(), c.saved);
    }
}

TEST_F(HealthTest, DeathIsReportedOnceAndNotAtAllWhenInvincible) {
    HealthController* h = holder(false, false, 40.f);
    h->Damaged(40.f);  // exactly the rest: 0 counts as dead
    h->Damaged(10.f);
    EXPECT_TRUE(h->isDead);
    EXPECT_EQ(deaths, 1);
    EXPECT_FLOAT_EQ(h->healthVal, 0.f);

    HealthController* god = holder(false, false, 10.f);
    // Invincibility holds back the report, not the death: 10 - 50 still sets isDead, while deaths
    // stays at the 1 the first holder brought.
    god->invincible = true;
    god->Damaged(50.f);
    EXPECT_TRUE(god->isDead);
    EXPECT_EQ(deaths, 1);

    HealthController* curing = holder(false, false, 10.f);
    // cureFlag turns the whole hit away, so health stays at 10 instead of dropping to 0.
    curing->cureFlag = true;
    curing->Damaged(50.f);
    EXPECT_FLOAT_EQ(curing->healthVal, 10.f);
}

TEST_F(HealthTest, HealthKitTutorialOpensOnALowNonLethalSmallHitOnly) {
    // The rows pin the border from both sides: 35 left opens, 36 left does not. 100 - 95 leaves
    // only 5, yet the size of the hit keeps the tutorial shut.
    struct Case {
        float start, hit;
        bool opens;
    } cases[] = {
        {100.f, 65.f, true},                         // 35 left
        {36.f, 1.f, true},    {100.f, 64.f, false},  // 36 left
        {100.f, 95.f, false},                        // a big hit
        {30.f, 30.f, false},                         // the killing hit
        {30.f, 40.f, false},
    };
    for (const Case& c : cases) {
        // An opening clears the flag, stops time and hands out a kit, so all three are set back
        // before each row; otherwise a row would see the result of the one before.
        GlobalInf::healthKitTutorialFlag = true;
        GlobalInf::healthKitNum = 0;
        engine->time().setScale(1.f);
        holder(true, false, c.start)->Damaged(c.hit);
        EXPECT_EQ(!GlobalInf::healthKitTutorialFlag, c.opens) << c.start << " - " << c.hit;
        EXPECT_EQ(engine->time().scale() == 0.f, c.opens);
        EXPECT_EQ(GlobalInf::healthKitNum, c.opens ? 1 : 0);
    }
    // Someone else's low health opens nothing.
    GlobalInf::healthKitTutorialFlag = true;
    // 40 - 10 leaves 30 after a small hit, which would open the tutorial for the player, so the
    // unset playerFlag alone decides.
    holder(false, false, 40.f)->Damaged(10.f);
    EXPECT_TRUE(GlobalInf::healthKitTutorialFlag);
}

TEST_F(HealthTest, ToolKitTutorialOpensForThePlayersCarWhateverTheHit) {
    GlobalInf::carInfo = std::make_shared<CarInfo>();
    GlobalInf::toolKitTutorialFlag = true;
    GlobalInf::toolKitNum = 2;
    holder(false, true, 100.f)->Damaged(95.f);
    EXPECT_FALSE(GlobalInf::toolKitTutorialFlag);
    EXPECT_EQ(engine->time().scale(), 0.f);
    EXPECT_EQ(GlobalInf::toolKitNum, 2);  // a kit is given only to an empty bag
}

TEST_F(HealthTest, CarRecordKeepsNegativeHealthAndResetLiftsItToTen) {
    GlobalInf::carInfo = std::make_shared<CarInfo>();
    GlobalInf::carInfo->maxHealthVal = 150;
    GlobalInf::playerCarIndex = 2;
    HealthController* car = holder(false, true, 2.4f);
    // 2.4 - 10 is -7.6, and the whole-number record drops the fraction toward zero, giving -7 and
    // not -8. The index 2 set above ends up in the store key.
    car->Damaged(10.f);
    EXPECT_EQ(GlobalInf::carInfo->restHealthVal, -7);
    EXPECT_EQ(store->getInt("carHealthNum_2"), -7);  // stored as it is; reading lifts it
    car->Reset();
    EXPECT_FALSE(car->isDead);
    EXPECT_FLOAT_EQ(car->healthVal, 10.f);
    EXPECT_EQ(GlobalInf::carInfo->restHealthVal, 10);
    car->RepaireCar();
    EXPECT_FLOAT_EQ(car->healthVal, 150.f);
    EXPECT_EQ(store->getInt("carHealthNum_2"), 150);

    // Without a car record the car keeps its health.
    GlobalInf::carInfo = nullptr;
    car->healthVal = 3.f;
    car->Reset();
    car->RepaireCar();
    EXPECT_FLOAT_EQ(car->healthVal, 3.f);
}

TEST_F(HealthTest, ResetRevivesThePlayerFromTheSharedHealthAndOthersToFull) {
    HealthController* p = holder(true, false, 5.f);
    p->Damaged(10.f);
    // The killing hit has written 0 to the shared health, and the player's Reset reads its new
    // value from there, so 100 is put in first.
    GlobalInf::playerHealthVal = 100;
    p->Reset();
    EXPECT_FALSE(p->isDead);
    EXPECT_FLOAT_EQ(p->healthVal, 100.f);
    HealthController* npc = holder(false, false, 5.f);
    // Anyone else comes back with their own maxHealthVal, here 60, and not with the 5 they started
    // the fight with.
    npc->maxHealthVal = 60.f;
    npc->Damaged(10.f);
    npc->Reset();
    EXPECT_FLOAT_EQ(npc->healthVal, 60.f);
}

TEST_F(HealthTest, KillFlagDealsTwoHundredOnTheNextFrame) {
    // The two values straddle the 200 dealt: exactly 200 dies, 201 survives with 1. That is why
    // deaths ends at 1 for two flagged holders.
    HealthController* a = holder(false, false, 200.f);
    HealthController* b = holder(false, false, 201.f);
    a->killFlag = b->killFlag = true;
    engine->runFrames(1);
    EXPECT_FALSE(a->killFlag);
    EXPECT_TRUE(a->isDead);
    EXPECT_FALSE(b->isDead);
    EXPECT_FLOAT_EQ(b->healthVal, 1.f);
    EXPECT_EQ(deaths, 1);
}

}  // namespace
}  // namespace city::test
