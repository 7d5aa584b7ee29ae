// Route and skill driving: checkpoints, the finish, the death and time-out paths, restarts, the skill
// track's gates, the reset-car button and the motorbike owner's temporary car; the procedural route's rule.
#include "engine/scene/Resources.h"
#include "game/city/RoadPointNew.h"
#include "game/missions/DrivingModeController.h"
#include "game/missions/FinishLabel.h"
#include "game/missions/LightLabel.h"
#include "game/missions/SkillDrivingFinalObj.h"
#include "game/missions/SkillDrivingInfo.h"
#include "game/missions/SkillDrivingMode.h"
#include "game/missions/SkilldrivingStateLabel.h"
#include "game/missions/tests/MissionFixture.h"

namespace city {

// A vehicle that counts the operations the driving modes call.
class CountingCar : public VechicleController {
    // Each override only bumps its counter and skips the base's work, so a test sees how often a
    // mode called an operation without its side effects. Damage drops the amount it is given.
    ENG_COMP(CountingCar, VechicleController)
  public:
    int wheelResets = 0, wheelRays = 0, enables = 0, damages = 0;
    void ResetWheel() override { ++wheelResets; }
    void EnableCarWheelRay() override { ++wheelRays; }
    void OnEnableCar() override { ++enables; }
    void Damage(float) override { ++damages; }
};
// Registration lets a template create this type by name, as the "PlayerCar/Car2" template of the
// motorbike test does.
ENG_REGISTER(CountingCar)

namespace test {
namespace {

// Puts both driving modes on the loop's node with one route, one skill track and a player car.
// Most tests call the trigger handlers directly with carHit(), so no car has to be driven through
// the colliders.
class DrivingTest : public MissionTest {
  protected:
    void SetUp() override {
        MissionTest::SetUp();
        buildMissions();
        eng::Node* sys = loop->node();
        drive = sys->add<DrivingModeController>();
        // Route 0 runs for 40 s, which is why the time-out test advances 41 s.
        drive->startSetTime = {40.f};
        // The yaw of 90 is read back from the finish label once it has been placed.
        drive->endAngleArray = {eng::vec3(0.f, 90.f, 0.f)};
        drive->drivingLevel.resize(1);
        drive->drivingLevel[0].startPos = eng::vec3(-20.f, 0.f, -53.5f);
        drive->drivingLevel[0].startAngle = eng::vec3(0.f, 90.f, 0.f);
        // Of the three points, the marker stands on the first two and the finish label takes the
        // last, so two marker hits bring up the finish.
        drive->drivingLevel[0].posList = {eng::vec3(80.f, 0.f, -50.f), eng::vec3(138.f, 0.f, -38.f),
                                          eng::vec3(150.f, 0.f, 20.f)};
        marker = node("LightLabel", sys)->add<LightLabel>();
        // Each marker hit adds 3 s to the rest time, the second one included.
        marker->addTime = 3.f;
        marker->finishLabel = node("Finish", sys)->add<FinishLabel>();
        // Finish and marker both start inactive, so finding one active later proves that the mode
        // or the marker switched it on.
        marker->finishLabel->node()->setOwnActive(false);
        marker->node()->setOwnActive(false);
        drive->lightLabel = marker;
        loop->driveMode = drive;
        skill = sys->add<SkillDrivingMode>();
        skill->skillDrivingMissionTime = {90.f};
        loop->skillDrivingMode = skill;
        // Both modes need a task entry. The player's and the car's exit positions differ, at x =
        // -20 and x = -30.
        for (GAMEMODE m : {GAMEMODE::DRIVING0, GAMEMODE::SKILLDRIVING}) {
            TaskInfo t;
            t.taskMode = m;
            t.exitPlayerPos = eng::vec3(-20.f, 0.f, 5.f);
            t.exitPlayerCarPos = eng::vec3(-30.f, 0.f, 5.f);
            tasks->TaskList(m)->push_back(t);
        }
        cm = make<CarManage>("CarManage");
        // The car starts with 80 of 100 health, so the restart test can tell the start health from
        // a full repair.
        car = makeCountingCar("PlayerCar", 80.f);
        cm->playerCar = car;
        // The refs name component ids, not node ids: gate node 20 carries label 21, and the list
        // refers to 21. The start pose (70,0,70) and the last gate (80,0,100) with yaw 90 differ
        // in place and heading, so the reset test can tell which one was used.
        writeTemplate("SkillDrivingMode/SkillDriving0",
                      R"({"format":1,"kind":"template","name":"Track","nodes":[
            {"id":1,"name":"Track","comps":[{"id":2,"type":"SkillDrivingInfo","f":{
                "stateLabelListRoot":{"ref":10},"stateLabelList":[{"ref":21},{"ref":31},{"ref":41}],
                "finalObj":{"ref":51},"startPos":[70,0,70],"startAngle":[0,0,0]}}],
             "children":[
              {"id":10,"name":"Gates","children":[
                {"id":20,"name":"Gate0","pos":[70,0,80],"comps":[{"id":21,"type":"SkilldrivingStateLabel"}]},
                {"id":30,"name":"Gate1","pos":[75,0,90],"euler":[0,45,0],"comps":[{"id":31,"type":"SkilldrivingStateLabel"}]},
                {"id":40,"name":"Gate2","pos":[80,0,100],"euler":[0,90,0],"comps":[{"id":41,"type":"SkilldrivingStateLabel"}]}]},
              {"id":50,"name":"Final","pos":[90,0,100],"comps":[{"id":51,"type":"SkillDrivingFinalObj"}]}]}]})");
        frame();
    }
    // The health component is added before the car and linked by hand, because no template fills
    // carHealth here. The door is a child node, so it moves with the car.
    CountingCar* makeCountingCar(const char* name, float health) {
        eng::Node* n = node(name, nullptr);
        auto* h = n->add<HealthController>();
        h->maxHealthVal = 100.f;
        h->healthVal = health;
        auto* c = n->add<CountingCar>();
        c->carHealth = h;
        c->getOnPoint = node("door", n);
        c->getOnPoint->setLocalPos(eng::vec3(-1.f, 0.f, 0.f));
        return c;
    }
    eng::TriggerHit carHit() {
        // The layer is set on each call because the handlers recognise the car by its layer. The
        // hit always carries the fixture's car, never the temporary one.
        car->node()->setLayer(eng::layerOf("PlayerCar"));
        eng::TriggerHit h;
        h.otherNode = car->node();
        return h;
    }
    /// The player as the get-in leaves him: seated in the car.
    void seat(VechicleController* v) {
        // State and car are set together; a restart that finds both treats the player as seated
        // and keeps him there.
        player->curState = PLAYERSTATE::CAR;
        player->car = v;
    }
    // Reads curSkillDrivingInfo unchecked, so call it only after entering the skill mode. The raw
    // pointers last no longer than the track they come from.
    std::vector<SkilldrivingStateLabel*> gates() {
        std::vector<SkilldrivingStateLabel*> out;
        for (auto& g : skill->curSkillDrivingInfo->stateLabelList) out.push_back(g.get());
        return out;
    }
    // A null component counts as off.
    bool on(eng::Comp* c) { return c && c->node()->isActive(); }

    DrivingModeController* drive = nullptr;
    LightLabel* marker = nullptr;
    SkillDrivingMode* skill = nullptr;
    CarManage* cm = nullptr;
    CountingCar* car = nullptr;
};

TEST_F(DrivingTest, CheckpointsMoveTheMarkerAddTimeAndShowTheFinish) {
    enter(GAMEMODE::DRIVING0);
    EXPECT_TRUE(on(marker));
    EXPECT_EQ(player->temCar.get(), car) << "the player gets into his car at the start";
    // The car has been moved to the level's startPos as part of entering the mode.
    EXPECT_NEAR(eng::distance(car->node()->pos(), eng::vec3(-20.f, 0.f, -53.5f)), 0.f, 1e-4f);
    passCountdown();
    advance(1.f);

    // A collider of the player on foot does nothing.
    marker->onTriggerBegin(playerHit());
    EXPECT_EQ(marker->curIndex, 0);

    float before = drive->restTime;
    // The first hit moves the marker from point 0 to point 1 and adds 3 s; the finish stays hidden
    // because one point is still to come.
    marker->onTriggerBegin(carHit());
    EXPECT_EQ(marker->curIndex, 1);
    EXPECT_NEAR(eng::distance(marker->node()->pos(), eng::vec3(138.f, 0.f, -38.f)), 0.f, 1e-4f);
    EXPECT_FLOAT_EQ(drive->restTime, before + 3.f);
    EXPECT_FALSE(on(marker->finishLabel.get()));

    before = drive->restTime;
    // With the marker on point 1, the next point is the last of three. The finish label is
    // therefore shown there with the end angle, and the marker switches itself off.
    marker->onTriggerBegin(carHit());
    FinishLabel* fin = marker->finishLabel.get();
    EXPECT_TRUE(on(fin));
    EXPECT_NEAR(eng::distance(fin->node()->pos(), eng::vec3(150.f, 0.f, 20.f)), 0.f, 1e-4f);
    EXPECT_NEAR(fin->node()->euler().y, 90.f, 1e-3f);
    EXPECT_FLOAT_EQ(drive->restTime, before + 3.f);
    EXPECT_FALSE(on(marker));

    fin->onTriggerBegin(carHit());
    // Taken after the hit, because the clock keeps running during the 0.1 s before the win. The
    // score is the whole seconds left at the win: 44.95 here would give 44.
    const float left = drive->restTime;
    // 0.08 s is short of the 0.1 s delay and a further 0.04 s passes it, which brackets the moment
    // of the win.
    advance(0.08f);
    EXPECT_EQ(pagesShown(), 0);
    advance(0.04f);
    EXPECT_EQ(pagesShown(), 1);
    EXPECT_FALSE(drive->lastResultFail());
    EXPECT_EQ(drive->lastResultScore(), static_cast<int>(left - 0.1f));
}

TEST_F(DrivingTest, ADeathStopsTheRouteClockAndFailsFourSecondsLater) {
    enter(GAMEMODE::DRIVING0);
    passCountdown();
    while (drive->restTime > 23.4f) frame(0.01f);
    kill();
    // The clock has to stand at this value for the whole wait. The page is absent at 3.9 s and
    // present at 4.1 s, which brackets the four seconds.
    const float left = drive->restTime;
    advance(3.9f);
    EXPECT_FLOAT_EQ(drive->restTime, left);
    EXPECT_EQ(pagesShown(), 0);
    advance(0.2f);
    EXPECT_EQ(pagesShown(), 1);
    EXPECT_TRUE(drive->lastResultFail());
    // A death keeps the whole seconds left, about 23.4 cut to 23, whereas a time-out scores 0.
    EXPECT_EQ(drive->lastResultScore(), 23);
}

TEST_F(DrivingTest, RouteTimeOutGivesOneFailedPage) {
    enter(GAMEMODE::DRIVING0);
    passCountdown();
    advance(41.f);
    // With the scale back at 1 the next 0.4 s reaches the mode again, and the expired clock must
    // not open a second page.
    engine->time().setScale(1.f);
    advance(0.4f);
    EXPECT_EQ(drive->resultPages(), 1);
    EXPECT_TRUE(drive->lastResultFail());
    EXPECT_EQ(drive->lastResultScore(), 0);
}

TEST_F(DrivingTest, AFinishJustBeforeTheTimeOutIsOneWonPage) {
    enter(GAMEMODE::DRIVING0);
    passCountdown();
    marker->onTriggerBegin(carHit());
    marker->onTriggerBegin(carHit());
    while (drive->restTime > 0.3f) frame(0.01f);
    // About 0.3 s is left here. The win comes 0.1 s later, ahead of the time-out, so roughly 0.2 s
    // remains on the clock.
    marker->finishLabel->onTriggerBegin(carHit());
    advance(0.15f);
    EXPECT_EQ(drive->resultPages(), 1);
    EXPECT_FALSE(drive->lastResultFail());
    engine->time().setScale(1.f);  // OK's fade: the clock runs out while the mode is still current
    // 0.45 s is more than what remained at the win, so the clock does run out here and must not
    // add a failed page to the won one.
    advance(0.45f);
    EXPECT_EQ(drive->resultPages(), 1);
}

TEST_F(DrivingTest, ARestartRevivesAndSeatsADeadOrDismountedPlayer) {
    // Case 0 dies and waits out the four seconds, case 1 changes nothing more, and case 2 is put
    // in the car.
    for (int how = 0; how < 3; ++how) {
        SCOPED_TRACE(how == 0 ? "dead" : how == 1 ? "on foot" : "seated");
        enter(GAMEMODE::DRIVING0);
        passCountdown();
        // Two hits bring up the finish and hide the marker, so the restart has both to undo.
        marker->onTriggerBegin(carHit());
        marker->onTriggerBegin(carHit());
        if (how == 0) {
            kill();
            advance(4.1f);
        } else if (how == 2) {
            seat(car);
        }
        // Cleared so that a car found here afterwards can only have been set by the restart.
        player->temCar = nullptr;
        // The counter runs on across the three cases, so only the difference is compared.
        const int enables = car->enables;
        drive->restartFlag = true;
        loop->ChangeMode(GAMEMODE::DRIVING0, 0);
        EXPECT_NE(player->curState, PLAYERSTATE::DIE);
        EXPECT_EQ(marker->curIndex, 0);
        EXPECT_TRUE(on(marker));
        EXPECT_FALSE(on(marker->finishLabel.get()));
        EXPECT_NEAR(eng::distance(car->node()->pos(), eng::vec3(-20.f, 0.f, -53.5f)), 0.f, 1e-4f);
        if (how == 2) {
            EXPECT_EQ(car->enables, enables + 1) << "a seated player keeps his seat; the car is his again";
            EXPECT_EQ(player->temCar.get(), nullptr);
        } else {
            EXPECT_EQ(player->temCar.get(), car) << "placed as at a first start: getting in";
        }
        // The rest of the loop body undoes the run: time scale, mode, death and seat. Without it
        // the next case would start from the state this one left behind.
        engine->time().setScale(1.f);
        loop->ChangeMode(GAMEMODE::NORMAL, 0);
        player->ResetPlayer();
        player->curState = PLAYERSTATE::NORMAL;
        player->car = nullptr;
    }
}

TEST_F(DrivingTest, SkillGatesComeUpOneAtATimeThenTheFinalObject) {
    enter(GAMEMODE::SKILLDRIVING);
    frame();
    ASSERT_TRUE(skill->curSkillDrivingInfo);
    auto g = gates();
    SkillDrivingFinalObj* fin = skill->curSkillDrivingInfo->finalObj.get();
    EXPECT_TRUE(on(g[0]) && !on(g[1]) && !on(g[2]) && !on(fin));
    // curState is the index of the last gate passed, so -1 means none yet.
    EXPECT_EQ(skill->curState, -1);
    EXPECT_EQ(car->wheelRays, 1);
    passCountdown();
    g[1]->onTriggerBegin(carHit());  // not up: passing order is kept by activity alone
    // After both hits curState is 0 and only the second gate is up, so the early hit on it shows
    // no effect.
    g[0]->onTriggerBegin(carHit());
    frame();
    EXPECT_TRUE(!on(g[0]) && on(g[1]) && !on(g[2]));
    EXPECT_EQ(skill->curState, 0);
    g[1]->onTriggerBegin(carHit());
    frame();
    g[2]->onTriggerBegin(carHit());
    frame();
    EXPECT_TRUE(on(fin));
    EXPECT_EQ(skill->curState, 2);
    fin->onTriggerBegin(carHit());
    // The final object follows the same rule as the route's finish: the win comes 0.1 s after the
    // hit and scores the whole seconds then left.
    const float left = skill->restTime;
    advance(0.12f);
    EXPECT_EQ(skill->resultPages(), 1);
    EXPECT_FALSE(skill->lastResultFail());
    EXPECT_EQ(skill->lastResultScore(), static_cast<int>(left - 0.1f));
}

TEST_F(DrivingTest, SkillTimeOutFailsAndTheResetButtonUsesTheLastGate) {
    enter(GAMEMODE::SKILLDRIVING);
    frame();
    passCountdown();
    // Moves the car away first, so that finding it on the start pose proves the reset moved it.
    car->TeleportTo(eng::vec3(0.f));
    skill->ResetPlayerCarPos();
    EXPECT_NEAR(eng::distance(car->node()->pos(), eng::vec3(70.f, 0.f, 70.f)), 0.f, 1e-4f);
    EXPECT_EQ(car->wheelResets, 0) << "before any gate the wheels are left as they are";
    auto g = gates();
    for (int i = 0; i < 3; ++i) {
        g[static_cast<size_t>(i)]->onTriggerBegin(carHit());
        frame();
    }
    skill->ResetPlayerCarPos();
    // All three gates are passed, so the pose is the last gate's, (80,0,100) with yaw 90. This
    // time the wheels are reset, once.
    EXPECT_NEAR(eng::distance(car->node()->pos(), eng::vec3(80.f, 0.f, 100.f)), 0.f, 1e-4f);
    EXPECT_NEAR(car->node()->euler().y, 90.f, 1e-3f);
    EXPECT_EQ(car->wheelResets, 1);
    // Longer than the track's 90 s, with the final object never hit, so only the time-out can open
    // the page.
    advance(91.f);
    EXPECT_EQ(skill->resultPages(), 1);
    EXPECT_TRUE(skill->lastResultFail());
}

TEST_F(DrivingTest, SkillRestartGivesTheOwnCarBackItsStartHealth) {
    enter(GAMEMODE::SKILLDRIVING);
    frame();
    passCountdown();
    seat(car);
    // The restart must bring back the 80 the car had when the mode was entered, neither the
    // current 30 nor the maximum of 100.
    car->carHealth->healthVal = 30.f;
    skill->restartFlag = true;
    loop->ChangeMode(GAMEMODE::SKILLDRIVING, 0);
    EXPECT_FLOAT_EQ(car->carHealth->healthVal, 80.f);
    EXPECT_EQ(car->wheelResets, 1) << "a seated restart puts the car on the start pose with its wheels reset";
}

TEST_F(DrivingTest, AMotorbikeOwnerDrivesATemporaryCopyOfHisLastCar) {
    car->carType = CARTYPE::MOTOR;
    // The index picks the template, so 2 loads "PlayerCar/Car2", written below. The record
    // supplies the numbers: the copy's health comes out as the saved 450, not the maximum of 600.
    GlobalInf::preCarIndex = 2;
    GlobalInf::preCarInfo = std::make_shared<CarInfo>();
    GlobalInf::preCarInfo->maxSpeed = 123.f;
    GlobalInf::preCarInfo->maxHealthVal = 600;
    GlobalInf::preCarInfo->restHealthVal = 450;
    writeTemplate("PlayerCar/Car2", R"({"format":1,"kind":"template","name":"Car2","nodes":[
        {"id":1,"name":"Car2","comps":[{"id":2,"type":"HealthController"},{"id":3,"type":"CountingCar","f":{"carHealth":{"ref":2}}}]}]})");
    enter(GAMEMODE::SKILLDRIVING);
    frame();
    VechicleController* temp = skill->curPlayerCar.get();
    ASSERT_TRUE(temp);
    ASSERT_NE(temp, car);
    EXPECT_EQ(temp->node()->name(), "NewPlayerCar");
    EXPECT_EQ(temp->node()->parent(), nullptr);
    EXPECT_FLOAT_EQ(temp->maxSpeed, 123.f);
    EXPECT_FLOAT_EQ(temp->carHealth->healthVal, 450.f);
    EXPECT_TRUE(temp->carHealth->playerCarFlag);
    EXPECT_FALSE(temp->enabled());
    EXPECT_FALSE(car->node()->isActive());
    // Kept only to compare addresses. The node is gone after the mode change, so this pointer must
    // not be dereferenced.
    eng::Node* tempNode = temp->node();
    loop->ChangeMode(GAMEMODE::NORMAL, 0);
    frame();
    EXPECT_TRUE(car->node()->isActive());
    EXPECT_FALSE(skill->curPlayerCar);
    bool found = false;
    // The copy had no parent, so while it lived it was among the world's roots.
    for (eng::Node* r : world().roots()) found = found || r == tempNode;
    EXPECT_FALSE(found) << "the temporary car is destroyed";
    // These are statics that outlive the fixture; left set, they would reach the tests that
    // follow.
    GlobalInf::preCarInfo = nullptr;
    GlobalInf::preCarIndex = 0;
}

TEST_F(DrivingTest, CarKillingShowsADamagedCarAndSpawnsPedestriansFasterDuringTheRun) {
    auto* city = make<CitySenceController>("FreeRoam");
    // The two values lie on either side of 50: entering at 40 calls Damage once, and at 60 not at
    // all.
    for (float health : {40.f, 60.f}) {
        SCOPED_TRACE(health);
        car->carHealth->healthVal = health;
        const int damages = car->damages;
        city->npcProduceTime = 5.f;
        enter(GAMEMODE::CARKILLING);
        EXPECT_EQ(player->temCar.get(), car) << "the player gets into his car at the start";
        EXPECT_FLOAT_EQ(carMode->enterCarHealthVal, health);
        EXPECT_EQ(car->damages, damages + (health > 50.f ? 0 : 1));
        // Entering shortens the interval from 5 to 2, and leaving must restore the value found on
        // entry.
        EXPECT_FLOAT_EQ(city->npcProduceTime, 2.f);
        loop->ChangeMode(GAMEMODE::NORMAL, 0);
        EXPECT_FLOAT_EQ(city->npcProduceTime, 5.f);
    }
}

TEST(ProceduralRoute, TheMarkerPointFollowsTheRoadsForwardOrTurnsBack) {
    RoadPointNew cur, ahead, behind;
    cur.position = eng::vec3(10.f, 0.f, 0.f);
    cur.forward = eng::vec3(1.f, 0.f, 0.f);
    cur.right = eng::vec3(0.f, 0.f, -1.f);
    ahead.position = eng::vec3(30.f, 0.f, 0.f);
    behind.position = eng::vec3(-10.f, 0.f, 0.f);
    // The next point lies 20 along forward, so the result is 10 + 5 = 15 on x, and 3 times right
    // gives z = -3.
    EXPECT_EQ(DrivingModeController::GetRoadBtnPos(cur, ahead, 5.f, 3.f), eng::vec3(15.f, 0.f, -3.f));
    // The next point lies against forward, so both axes flip: x is 10 - 5 = 5 and the side offset
    // turns to z = 3.
    EXPECT_EQ(DrivingModeController::GetRoadBtnPos(cur, behind, 5.f, 3.f), eng::vec3(5.f, 0.f, 3.f));
    // Perpendicular counts as not forward.
    RoadPointNew side;
    side.position = eng::vec3(10.f, 0.f, 20.f);
    // The offset (0,0,20) has a dot product of 0 with forward, which takes the backward branch: x
    // is 10 - 5 = 5.
    EXPECT_EQ(DrivingModeController::GetRoadBtnPos(cur, side, 5.f, 0.f), eng::vec3(5.f, 0.f, 0.f));
}

}  // namespace
}  // namespace test
}  // namespace city
