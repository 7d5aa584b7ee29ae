// The motorbike robbery: the finish for the target bike and for any other vehicle, the title check 2.6 s
// after the get-on button, a check outliving the mission, and the restart that keeps arena and bike.
#include "engine/core/Layers.h"
#include "engine/physics/Contact.h"
#include "engine/ui/TapListener.h"
#include "engine/ui/TweenAlpha.h"
#include "game/city/AttackAILabelPool.h"
#include "game/gameui/MiniMapController.h"
#include "game/missions/RobMotorFinishCollider.h"
#include "game/missions/RobMotorModeController.h"
#include "game/missions/tests/ArenaFixture.h"

namespace city::test {
namespace {

// Takes the bike robbery from Reset to the result page on an arena and a bike written as
// templates. SetUp prepares both templates, the guards, the HUD and an inactive finish, and Reset
// then puts the bike at motorPos and the finish at targetPos. The tests seat the player by setting
// his state and car, and either hit the finish collider or ask for the title check. Both answer
// late, so the tests advance the clock to just before and just after the expected moment. The
// arena and bike belong to the mode and may be read only after a Reset that succeeded.
class RobMotorTest : public ArenaTest {
  protected:
    void SetUp() override {
        ArenaTest::SetUp();
        // The arena's guard needs a stats row for its kind and a stocked person in the pool, so
        // both are set up before a mission can start.
        row(NPCTYPE::GANSTARWHITE_HG, AIInfo{40, 3.f, 0.5f, 0.6f, true, false, 5, 0.f});
        stock(NPCTYPE::GANSTARWHITE_HG, 4);
        // The first numbers to look for later: the bike starts at x = 5 and the finish lies at
        // (100, 0, 50).
        writeTemplate(
            "RobMotorMode/RobMotor0",
            R"({"format":1,"kind":"template","name":"A","nodes":[{"id":1,"name":"A","comps":[{"id":2,
            "type":"FightingModeInfo","f":{"playerDefaultPos":[0,0,-30],"motorPos":[5,0,0],
            "motorAngle":[0,180,0],"targetPos":[100,0,50],"startPointList":[{"ref":4}],
            "npcGroupList":[{"waveInfoList":[{"waveAIList":[{"typeIndex":1,"standFlag":true}]}]}]}}],
            "children":[{"id":3,"name":"Post","pos":[0,0,20],"comps":[{"id":4,"type":"RoadPointInfo"}]}]}]})");
        writeTemplate("RobMotorMode/TargetMotor",
                      R"({"format":1,"kind":"template","name":"Bike","nodes":[{"id":1,"name":"Bike",
            "comps":[{"id":2,"type":"VechicleController","f":{"targetMotorFlag":true}}]}]})");
        labels = make<AttackAILabelPool>("Labels");
        map = make<MiniMapController>("Map");
        finish = world().create("Finish");
        finishCol = finish->add<RobMotorFinishCollider>();
        finish->setOwnActive(false);
        auto* ammo = make<eng::TweenAlpha>("Ammo", hud->node());
        ammo->node()->setOwnActive(false);
        hud->outOfAmmoLabel = ammo;
        hud->outOfAmmoLabelText = make<eng::TextWidget>("AmmoText", ammo->node());
        hud->ctl_GetOnCarBtn = make<eng::TapListener>("GetOn", hud->node());
        mode = make<RobMotorModeController>("RobMotor");
        mode->levelTime = {150};
        mode->finishLabel = finish;
        mode->minimapController = map;
        gc->robMotorMode = mode;
        current(mode);
        frame();
    }
    // Reset alone leaves the mission in its opening count. The finish and the clock are tested
    // only after beforeGameFlag has dropped, so a mode that never drops it would hang here.
    void start() {
        mode->Reset(0);
        advance(0.5f);
        while (mode->beforeGameFlag) frame();
    }
    /// The player seated on v (none: on foot).
    void ride(VechicleController* v) {
        player->curState = v ? PLAYERSTATE::CAR : PLAYERSTATE::NORMAL;
        player->car = v;
    }
    eng::TriggerHit carHit() {
        eng::Node* body = world().create("CarBody");
        body->setLayer(std::string_view("PlayerCar"));
        eng::TriggerHit h;
        h.otherNode = body;
        return h;
    }
    bool ammoShown() const { return hud->outOfAmmoLabel->node()->ownActive(); }

    RobMotorModeController* mode = nullptr;
    AttackAILabelPool* labels = nullptr;
    MiniMapController* map = nullptr;
    eng::Node* finish = nullptr;
    RobMotorFinishCollider* finishCol = nullptr;
};

// Three entries on the same layer, told apart by the player's seat. The on-foot case comes first,
// while the warning label has not been shown yet, so its absence means something.
TEST_F(RobMotorTest, TheTargetBikeWinsAtTheFinishAnotherVehicleIsWarnedAndOnFootNothingHappens) {
    start();
    ASSERT_TRUE(mode->targetMotor);
    EXPECT_TRUE(finish->isActive());
    EXPECT_FLOAT_EQ(finish->pos().x, 100.f);
    EXPECT_FLOAT_EQ(mode->targetMotor->node()->pos().x, 5.f);

    ride(nullptr);
    finishCol->onTriggerBegin(carHit());
    EXPECT_FALSE(ammoShown());

    VechicleController* other = make<VechicleController>("OtherBike");
    ride(other);
    finishCol->onTriggerBegin(carHit());
    EXPECT_TRUE(ammoShown());
    EXPECT_EQ(hud->outOfAmmoLabelText->text(), "WrongCar");
    // Entering and leaving happen at the same moment here. The warning outlasts them: still up
    // after 1.4 s, gone by 1.6 s.
    finishCol->onTriggerEnd(carHit());
    advance(1.4f);
    EXPECT_TRUE(ammoShown());
    advance(0.2f);
    EXPECT_FALSE(ammoShown());
    EXPECT_EQ(mode->resultPages(), 0);

    ride(mode->targetMotor.get());
    // The score drops the fraction: the page opens within 0.12 s, when about 42.58 is left, and
    // that gives 42.
    mode->restTime = 42.7f;
    finishCol->onTriggerBegin(carHit());
    finishCol->onTriggerBegin(carHit());  // a second entry within the delay opens nothing more
    // Splits the delay in two, so that a page opened at once and a page that never comes both
    // fail.
    advance(0.06f);
    EXPECT_EQ(mode->resultPages(), 0);
    advance(0.06f);
    ASSERT_EQ(mode->resultPages(), 1);
    EXPECT_FALSE(mode->lastResultFail());
    EXPECT_EQ(mode->lastResultScore(), 42);
}

// The two answers of the title check exclude each other. On the bike the map and the arrow show
// the finish; on foot the map target goes off and the arrow leads back to the bike.
TEST_F(RobMotorTest, TheTitleCheckShowsTheDestinationOnTheBikeAndTheBikeOtherwise) {
    start();
    ride(mode->targetMotor.get());
    hud->ctl_GetOnCarBtn->onClick.raise(hud->ctl_GetOnCarBtn->node());
    // The check is due at 2.6 s, so it must not have acted at 2.5 s and must have at 2.65 s.
    advance(2.5f);
    EXPECT_FALSE(map->targetFlag);
    advance(0.15f);
    ASSERT_TRUE(map->targetFlag);
    const eng::vec3 want =
        labels->ChangToMapLocalPos(eng::vec3(100.f, 0.f, 50.f)) + eng::vec3(1000.f, 480.f, 0.f);
    EXPECT_FLOAT_EQ(map->targetPos.x, want.x);
    EXPECT_FLOAT_EQ(map->targetPos.z, want.z);
    ASSERT_EQ(hud->locateTargetList.size(), 1u);
    EXPECT_EQ(hud->locateTargetList[0].get(), finish);

    ride(nullptr);
    mode->CheckTitle();
    advance(2.65f);
    EXPECT_FALSE(map->targetFlag);
    ASSERT_EQ(hud->locateTargetList.size(), 1u);
    EXPECT_EQ(hud->locateTargetList[0].get(), mode->targetMotor->node());
}

// The check is asked for while the player sits on the target bike, the case that would switch the
// map target on and point the arrow at the finish.
TEST_F(RobMotorTest, ACheckStillPendingAtTheExitTouchesNothingInFreeRoam) {
    start();
    ride(mode->targetMotor.get());
    mode->CheckTitle();
    advance(1.f);
    // The game is put into free roam before Exit, so when the check falls due it finds another
    // mode in charge.
    gc->curMode = nullptr;
    gc->curGameMode = GAMEMODE::NORMAL;
    mode->Exit();
    hud->locateTargetList.clear();
    // One second has gone already, so this reaches 3 s, past the 2.6 s at which the check is due.
    advance(2.f);
    EXPECT_FALSE(map->targetFlag);
    EXPECT_TRUE(hud->locateTargetList.empty());
    EXPECT_FALSE(finish->ownActive());
}

// The raw pointers are kept to compare identity: a rebuilt arena or bike would have another
// address even if it looked the same.
TEST_F(RobMotorTest, ARestartKeepsTheArenaAndTheBikeAndPutsTheBikeBackBindingTheButtonOnce) {
    start();
    FightingModeInfo* arena = mode->fightingModeInfo.get();
    VechicleController* bike = mode->targetMotor.get();
    // Far from the start position, so x = 5 after the restart can come only from Reset.
    bike->node()->setPos(eng::vec3(60.f, 0.f, 60.f));
    mode->restartFlag = true;
    mode->Exit();
    mode->Reset(0);
    frame();
    EXPECT_EQ(mode->fightingModeInfo.get(), arena);
    EXPECT_EQ(mode->targetMotor.get(), bike);
    EXPECT_FLOAT_EQ(bike->node()->pos().x, 5.f);
    EXPECT_FALSE(mode->restartFlag);
    EXPECT_EQ(hud->ctl_GetOnCarBtn->onClick.size(), 1u) << "the restart binds the button once";
    // Reset has cleared restartFlag, so this is a full exit, and it must take the button's
    // listener with it.
    mode->Exit();
    EXPECT_TRUE(hud->ctl_GetOnCarBtn->onClick.empty());
}

TEST_F(RobMotorTest, AMissingTargetBikeFailsTheStartAndLeavesNoArena) {
    // SetUp wrote this template. It is removed before the first Reset, while the arena's template
    // stays, so the start fails halfway with the arena available.
    std::filesystem::remove(resRoot / "templates" / "RobMotorMode" / "TargetMotor.json");
    mode->Reset(0);
    // The failed page opens within Reset itself, with no frame run. The arena must be released
    // again and the finish left off.
    EXPECT_EQ(mode->resultPages(), 1);
    EXPECT_TRUE(mode->lastResultFail());
    EXPECT_FALSE(mode->fightingModeInfo);
    EXPECT_FALSE(finish->ownActive());
}

}  // namespace
}  // namespace city::test
