// The car pool: the kind rotation and its two special rules, the spot tests, parked motorbikes, the police
// counter and the reuse of a parked police car, taking vehicles back.
#include "game/ai/PoliceCar.h"
#include "game/ai/tests/TrafficFixture.h"
#include "game/foundation/GlobalDefine.h"
#include "game/missions/RobCarModeController.h"

namespace city::test {
namespace {

// Works on one pool with eight ordinary kinds, one police template and a single straight road.
// Tests place vehicles on numbered segments and read the outcome from the pool's lists and
// counters.
class CarPoolTest : public TrafficTest {
  protected:
    void SetUp() override {
        TrafficTest::SetUp();
        GlobalDefine::smallPhoneFlag = false;
        ui = make<GameUIController>("HUD");
        GameUIController::instance = ui;
        p = pool();
        // Each template's CARINDEX equals its place in the list, so the number read from a placed
        // car tells which template made it.
        for (int k = 0; k < 8; ++k)
            p->aiCarPreferb.push_back(
                tmplOf("Kind" + std::to_string(k), R"({"id":2,"type":"AIsystem_script","f":{"CARINDEX":)" +
                                                       std::to_string(k) + R"(,"MaxSpeed":11}})"));
        p->policePreferb =
            tmplOf("Police", R"({"id":2,"type":"PoliceCar","f":{"MaxSpeed":22,"policeFlag":true}})");
        // A long straight road along +z, points 25 apart; each placement takes its own segment.
        std::vector<eng::vec3> pts;
        // Forty points run from z 0 to z 975, which gives 39 segments; the tests go no further
        // than segment 20.
        for (int i = 0; i < 40; ++i) pts.emplace_back(0.f, 0.f, 25.f * static_cast<float>(i));
        r = road("Long", pts);
    }
    void TearDown() override {
        GlobalDefine::smallPhoneFlag = false;
        TrafficTest::TearDown();
    }
    /// The kind GetCar placed on segment i (between points i and i + 1), or -1 for none.
    int getCar(int i, int lane = 0) {
        // Whether a car was placed is judged by the growth of the active list, and the newest
        // entry is taken from its back, so this relies on placements being appended.
        const size_t before = p->enableList.size();
        p->GetCar(spot(i), pt(r, i + 1), pt(r, i), lane);
        return p->enableList.size() > before ? p->enableList.back()->CARINDEX : -1;
    }
    // The middle of a segment is 12.5 from both of its points and 25 from the next spot, which
    // clears both the road point test and the vehicle test.
    eng::vec3 spot(int i) const { return eng::vec3(0.f, 0.f, 25.f * static_cast<float>(i) + 12.5f); }
    // Reads the back of the list, so the result is the new car only when one was appended; a last
    // entry of another type gives null.
    PoliceCar* chasing(int i) {
        p->GetChasingCar(spot(i), pt(r, i + 1), pt(r, i));
        return dynamic_cast<PoliceCar*>(p->enableList.back().get());
    }
    /// True when every active vehicle is in the active list once and in no inactive list.
    bool consistent() const {
        // Compares each pair of active entries once, then looks for each entry in the eight kind
        // lists and the police list.
        for (size_t i = 0; i < p->enableList.size(); ++i) {
            for (size_t j = i + 1; j < p->enableList.size(); ++j)
                if (p->enableList[i].get() == p->enableList[j].get()) return false;
            for (int k = 0; k < 8; ++k)
                for (const auto& c : *p->DisableList(k))
                    if (c.get() == p->enableList[i].get()) return false;
            for (const auto& c : p->policeDisableList)
                if (c.get() == p->enableList[i].get()) return false;
        }
        return true;
    }

    GameUIController* ui = nullptr;
    AICarPoolController* p = nullptr;
    RoadInfoNew* r = nullptr;
};

// The rotation starts at kind 1. Kinds 5 and 6 each use up a turn without placing anything, and
// the next turn goes to 0, so kind 7 gets none.
TEST_F(CarPoolTest, TheRotationSkipsTheMotorbikeKinds) {
    std::vector<int> kinds;
    for (int i = 0; i < 8; ++i) kinds.push_back(getCar(i));
    EXPECT_EQ(kinds, (std::vector<int>{1, 2, 3, 4, -1, -1, 0, 1}));
    EXPECT_TRUE(consistent());
}

TEST_F(CarPoolTest, AKindWithFourMadeAndNoneFreePlacesNothingAndTheRotationMovesOn) {
    // Setting the count mimics four cars already made, with none of them free. The refused call
    // still uses up kind 1's turn, which is why the next one places kind 2.
    p->aiCarNumCount[1] = 4;
    EXPECT_EQ(getCar(0), -1);
    EXPECT_EQ(p->randomNum, 1);
    EXPECT_EQ(getCar(1), 2);
}

TEST_F(CarPoolTest, OnASmallPhoneTheFirstKindWithNoCarOutWins) {
    GlobalDefine::smallPhoneFlag = true;
    p->preCarTypeIndex = 2;
    // Kind 1 has no car out either, but the search begins after the previous kind, 2, and so meets
    // 3 first.
    p->enableAICarNumCount = {1, 0, 1, 0, 0, 0, 0, 0};
    EXPECT_EQ(getCar(0), 3);
    EXPECT_EQ(p->preCarTypeIndex, 3);
    // Kinds 5 to 7 have none out and are still passed over, so with 0 to 4 all out the previous
    // kind repeats.
    p->enableAICarNumCount = {1, 1, 1, 1, 1, 0, 0, 0};
    EXPECT_EQ(getCar(2), 3) << "every kind out: the last kind again";
}

TEST_F(CarPoolTest, TheCarRobberyKeepsItsTargetKindInTheTraffic) {
    auto* gc = make<GameController>("Game");
    GameController::instance = gc;
    auto* robbery = make<RobCarModeController>("RobCar");
    robbery->targetCarType = 2;
    robbery->targetCarMaxNum = {3};
    gc->robbingCarMode = robbery;
    gc->curGameMode = GAMEMODE::ROBCAR;
    // Task 0 goes with the single entry of targetCarMaxNum, 3.
    ui->taskIndex = 0;
    std::vector<int> kinds;
    for (int i = 0; i < 9; ++i) kinds.push_back(getCar(i));
    // Every third placement is the target kind 2, while the turns between run through 1, 3, 4, 0
    // and skip it. The ninth placement brings the third target car, which reaches the maximum.
    EXPECT_EQ(kinds, (std::vector<int>{1, 3, 2, 4, 0, 2, 1, 3, 2}));
    for (int i = 9; i < 18; ++i) EXPECT_NE(getCar(i), 2) << "three of the target kind are out";
}

TEST_F(CarPoolTest, SpotsNearTheirRoadPointOrAnotherVehicleAreRefused) {
    // 2.9 short of point 1, which is too close even for a forced placement.
    const eng::vec3 nearPoint = pt(r, 1)->position - eng::vec3(0.f, 0.f, 2.9f);
    for (bool force : {false, true}) {
        if (force)
            p->ForceGetRightCar(nearPoint, pt(r, 1), pt(r, 0), 0, 0);
        else
            p->GetRightCar(nearPoint, pt(r, 1), pt(r, 0), 0, 0);
        EXPECT_TRUE(p->enableList.empty()) << (force ? "forced" : "plain");
    }
    p->GetRightCar(spot(3), pt(r, 4), pt(r, 3), 0, 0);
    ASSERT_EQ(p->enableList.size(), 1u);
    const eng::vec3 crowded = p->enableList[0]->node()->pos() - eng::vec3(0.f, 0.f, 9.9f);
    // Placement shifts the given centre sideways by the lane offset. Taking that offset off first
    // makes the car land exactly on the crowded spot, 9.9 behind the parked one.
    const eng::vec3 centre = crowded - p->enableList[0]->node()->right() * p->roadLane[0];
    p->GetRightCar(centre, pt(r, 4), pt(r, 3), 0, 1);
    EXPECT_EQ(p->enableList.size(), 1u) << "a vehicle 9.9 away";
    p->ForceGetRightCar(centre, pt(r, 4), pt(r, 3), 0, 1);
    EXPECT_EQ(p->enableList.size(), 2u) << "forced placement skips the vehicle test";
}

TEST_F(CarPoolTest, APlacedCarDrivesItsLaneAtARandomSpeed) {
    ASSERT_EQ(getCar(4, 1), 1);
    AIsystem_script* c = p->enableList.back().get();
    EXPECT_TRUE(c->moveFlag);
    EXPECT_EQ(c->CurrentTarget, pt(r, 5));
    EXPECT_EQ(c->PrevTarget, pt(r, 4));
    EXPECT_EQ(c->offsetindex, 1);
    EXPECT_FLOAT_EQ(c->offsetvalue, 5.25f);
    // The speed is drawn at random, so only its range can be checked.
    EXPECT_GE(c->speed, 0.f);
    EXPECT_LE(c->speed, c->MaxSpeed);
    EXPECT_NEAR(eng::distance(c->node()->pos(), spot(4) + c->node()->right() * 5.25f), 0.f, 1e-4f);
    EXPECT_NEAR(eng::dot(c->node()->fwd(), eng::vec3(0.f, 0.f, 1.f)), 1.f, 1e-5f);
}

TEST_F(CarPoolTest, ParkedMotorbikesRotateTheirKindsUpToTenEach) {
    std::vector<int> kinds;
    for (int i = 0; i < 4; ++i) {
        // Spots 20 apart keep one motorbike from crowding out the next.
        p->GetMotor(eng::vec3(20.f * static_cast<float>(i), 0.f, 30.f), eng::quat(1.f, 0.f, 0.f, 0.f));
        kinds.push_back(p->enableList.back()->CARINDEX);
        EXPECT_FALSE(p->enableList.back()->moveFlag);
    }
    EXPECT_EQ(kinds, (std::vector<int>{5, 6, 7, 5}));
    const size_t out = p->enableList.size();
    // The last one placed was kind 5, so it is kind 6's turn, and the count makes it look used up.
    p->aiCarNumCount[6] = 10;
    p->GetMotor(eng::vec3(200.f, 0.f, 30.f), eng::quat(1.f, 0.f, 0.f, 0.f));
    EXPECT_EQ(p->enableList.size(), out) << "kind 6 with ten made and none free";
    p->GetMotor(eng::vec3(0.f, 0.f, 161.f), eng::quat(1.f, 0.f, 0.f, 0.f));
    EXPECT_EQ(p->enableList.size(), out) << "beyond the recycle radius";
}

TEST_F(CarPoolTest, ThePoliceCounterCountsCarsOutAndNeverGoesBelowZero) {
    PoliceCar* a = chasing(0);
    ASSERT_TRUE(a);
    EXPECT_EQ(p->policeCarCount, 1);
    const int redraws = ui->policeStarRedraws;
    p->recylecar(a);
    EXPECT_EQ(p->policeCarCount, 0) << "recycled before its chase ended";
    EXPECT_EQ(ui->policeStarRedraws, redraws + 1);

    PoliceCar* b = chasing(2);
    // With the chase done, the officer on foot still counts as police, so taking the car back must
    // not lower the number.
    b->chaseDoneFlag = b->moveDoneFlag = true;  // its officer is out and carries the count
    p->recylecar(b);
    EXPECT_EQ(p->policeCarCount, 1) << "a chase-done car leaves the count to its officer";

    p->policeCarCount = 0;
    for (int i = 0; i < 10; ++i) {
        PoliceCar* c = chasing(4);
        // Set to zero while a car is still out, so a decrement without a lower limit would show up
        // as -1.
        p->policeCarCount = 0;
        p->recylecar(c);
        EXPECT_EQ(p->policeCarCount, 0);
    }
    EXPECT_TRUE(consistent());
}

TEST_F(CarPoolTest, OnlyAParkedChaseDoneCarThePlayerIsNotDrivingIsTakenOver) {
    struct Row {
        const char* name;
        bool officerOut;
        bool playerDrives;
        bool reused;
    };
    const Row rows[] = {{"parked", true, false, true},
                        {"officer still in the door", false, false, false},
                        {"driven by the player", true, true, false}};
    for (const Row& row : rows) {
        // The counter starts at 1 and nine new cars take it to 10. The next chase then either
        // reuses the parked car and leaves it at 10, or makes another and moves it on.
        p->policeCarNumCount = 1;
        std::vector<PoliceCar*> made;
        for (int i = 0; i < 9; ++i) made.push_back(chasing(i));
        ASSERT_EQ(p->policeCarNumCount, 10);
        PoliceCar* done = made[4];
        done->chaseDoneFlag = true;
        done->moveDoneFlag = row.officerOut;
        // Added in each row, so the last row differs only in the player's car pointing at it.
        done->carCtl = done->node()->add<VechicleController>();
        player->car = row.playerDrives ? done->carCtl : nullptr;
        const eng::vec3 where = done->node()->pos();
        chasing(20);
        EXPECT_EQ(p->policeCarNumCount == 10, row.reused) << row.name;
        // Reused or not, the car must stay in the active list exactly once.
        EXPECT_EQ(std::count_if(p->enableList.begin(), p->enableList.end(),
                                [&](const auto& c) { return c.get() == done; }),
                  1)
            << row.name;
        if (row.reused) {
            EXPECT_NE(done->node()->pos(), where) << "placed for the new chase";
            EXPECT_FALSE(done->chaseDoneFlag);
        } else {
            EXPECT_TRUE(done->chaseDoneFlag) << row.name;
        }
        // Back to an empty pool for the next row.
        for (auto& c : std::vector<eng::Ref<AIsystem_script>>(p->enableList)) p->recylecar(c.get());
        // Emptied so that the next row has to make its nine cars anew and its counter really
        // reaches 10.
        p->policeDisableList.clear();
        p->policeCarCount = 0;
        player->car = nullptr;
    }
}

TEST_F(CarPoolTest, TakingBackTwiceFilesACarOnceAndClearingEmptiesTheCity) {
    ASSERT_EQ(getCar(0), 1);
    AIsystem_script* c = p->enableList.back().get();
    p->recylecar(c);
    // The second call must neither file the car again nor lower the count of its kind below zero.
    p->recylecar(c);
    EXPECT_EQ(p->car1DisableList.size(), 1u);
    EXPECT_EQ(p->enableAICarNumCount[1], 0);
    EXPECT_FALSE(c->node()->isActive());

    // Kind 1 has had its turn, so the six calls give 2, 3, 4, nothing, nothing and 0. Those four
    // cars, one motorbike and one chaser make six, above the five asserted.
    for (int i = 0; i < 6; ++i) getCar(i);
    p->GetMotor(eng::vec3(30.f, 0.f, 0.f), eng::quat(1.f, 0.f, 0.f, 0.f));
    chasing(10);
    ASSERT_GT(p->enableList.size(), 5u);
    CitySenceController::instance->ClearAI();
    EXPECT_TRUE(p->enableList.empty());
    EXPECT_EQ(p->policeCarCount, 0);
    for (int k = 0; k < 8; ++k) EXPECT_EQ(p->enableAICarNumCount[static_cast<size_t>(k)], 0) << "kind " << k;
    size_t filed = p->policeDisableList.size();
    for (int k = 0; k < 8; ++k) filed += p->DisableList(k)->size();
    // The police counter starts at 1, so one is taken off to get the cars really made. After
    // clearing, the vehicles filed must equal the vehicles made, so none was lost or filed twice.
    int made = p->policeCarNumCount - 1;
    for (int k = 0; k < 8; ++k) made += p->aiCarNumCount[static_cast<size_t>(k)];
    EXPECT_EQ(filed, static_cast<size_t>(made));
}

}  // namespace
}  // namespace city::test
