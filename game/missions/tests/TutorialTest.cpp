// The first-launch tutorial from its shipped template: the order of play and of the analytics steps, the
// debounced inputs, the placed actors, the hints, the car and the chooser, the hand-over to free roam, a
// death on the way, a relaunch in the middle, and what happens when its templates are missing.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/View.h"
#include "game/ai/AIController.h"
#include "game/city/CitySenceController.h"
#include "game/missions/tests/TutorialFixture.h"

namespace city::test {
namespace {

using S = GAMETUTORIALSTATE;

// Plays the whole tutorial and then checks what it leaves behind: saved flags, the gun, the loop's
// mode and the rating page.
TEST_F(TutorialTest, PlaysEveryStepInOrderAndHandsOverToFreeRoam) {
    auto* freeRoam = make<CitySenceController>("FreeRoam");
    start();
    playTo(S::DRIVE);
    ASSERT_EQ(tut->curState, S::DRIVE);
    EXPECT_EQ(store->getInt("controlType", -1), -1) << "OK alone keeps the saved control type";
    // The two waits bracket the drive's 3 s: 2.9 s is still inside it, 3.1 s is past it.
    wait(2.9f);
    EXPECT_EQ(tut->curState, S::DRIVE);
    wait(0.2f);
    EXPECT_EQ(tut->curState, S::PRE_DONE);
    // One second after PRE_DONE the page exists but its buttons are blocked; the second wait below
    // completes the hand-over.
    wait(1.0f);
    ASSERT_TRUE(RatePageController::instance);
    EXPECT_FALSE(RatePageController::instance->enablaBtnFlag) << "blocked until the hand-over";
    EXPECT_TRUE(RatePageController::instance->node()->isUnder(hud->controlUIRoot.get()));
    RatePageController* rate = RatePageController::instance.get();
    // Taken while the tutorial still exists. The reference turns false once the object is
    // destroyed, which the raw tut pointer could not show.
    eng::Ref<GameSenceTutorialController> alive = tut;
    wait(1.0f);

    EXPECT_EQ(seen, GameSenceTutorialController::kPlayOrder);
    // The numbers follow the order of play, not counting order: 9 is sent before 8.
    EXPECT_EQ(tutorialSteps(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 9, 8, 10, 11, 12, 13}));
    EXPECT_FALSE(GameSenceTutorialController::instance);
    EXPECT_FALSE(GlobalInf::firstOpenGameFlag);
    EXPECT_EQ(store->getInt("firstOpenGameFlag", 0), 1);
    EXPECT_EQ(StoreDateController::GetHandGunNum(0), 1);
    EXPECT_EQ(loop->curMode.get(), loop->normalMode.get());
    EXPECT_EQ(loop->curGameMode, GAMEMODE::NORMAL);
    EXPECT_FALSE(freeRoam->normalSenceDieFlag);
    // The rating page holds game time at zero until it is closed, so the click below must work
    // without time passing.
    EXPECT_EQ(timeScale(), 0.f);
    EXPECT_TRUE(rate->enablaBtnFlag) << "set means the buttons answer";
    click(rate->closeBtn);
    EXPECT_EQ(timeScale(), 1.f);
    EXPECT_FALSE(alive) << "the tutorial's object is gone";
}

// Covers inputs that come too early, twice or in the wrong state; each must leave the sequence as
// it was.
TEST_F(TutorialTest, IgnoresInputsItDoesNotWaitFor) {
    start();
    press(hud->rotateBtn);  // not yet bound in WELCOME
    wait(0.5f);
    EXPECT_EQ(tut->curState, S::WELCOME);
    click(tut->continueBtn);
    step();
    click(tut->continueBtn);  // within the second: ignored
    wait(1.1f);
    // One entry for PRE_MOVE and one for MOVE make 2; had the second click counted, a state would
    // have been entered again.
    EXPECT_EQ(
        std::count(seen.begin(), seen.end(), S::PRE_MOVE) + std::count(seen.begin(), seen.end(), S::MOVE), 2);
    ASSERT_EQ(tut->curState, S::MOVE);
    // Compared as a difference, since the HUD may have listeners of its own on this button.
    const size_t bound = hud->rotateBtn->onPress.size();
    press(hud->rotateBtn, false);  // a release does nothing
    EXPECT_FALSE(tut->delayChangFlag);
    press(hud->rotateBtn);
    EXPECT_TRUE(tut->delayChangFlag);
    EXPECT_EQ(hud->rotateBtn->onPress.size(), bound - 1) << "unbound by the first press";
    // Falls on a button already unbound, so the pending change goes ahead as first timed and VIEW
    // is reached within 2.1 s.
    press(hud->rotateBtn);
    wait(2.1f);
    EXPECT_EQ(tut->curState, S::VIEW);
    click(tut->continueBtn);  // continue does nothing outside its states
    wait(2.5f);
    EXPECT_EQ(tut->curState, S::VIEW);
    EXPECT_EQ(tutorialSteps(), (std::vector<int>{0, 1, 2}));
}

// Follows the placed actors through the steps, moving the player in between to show which
// positions hang on the start and which on where the player stands.
TEST_F(TutorialTest, MarkedPointAndGangstersStandWhereTheStepsPutThem) {
    start();
    playTo(S::MOVE_ARRIVE);
    // However far the player walked, the point is 5 ahead of the start.
    EXPECT_EQ(tut->moveTargetObj->pos(), tut->playerPos + eng::vec3(0.f, 0.f, 5.f));
    EXPECT_TRUE(tut->moveTargetObj->isActive());
    // Away from the start and, on the next line, turned 30 degrees, so that a position taken from
    // the start or rotated with the player would miss the values expected below.
    const eng::vec3 walked = tut->playerPos + eng::vec3(7.f, 0.f, 3.f);
    player->TeleportTo(walked, eng::vec3(0.f, 30.f, 0.f));
    playTo(S::CHOOSETARGET);
    EXPECT_FALSE(tut->moveTargetObj->isActive()) << "the point goes once entered";
    AIController* npc1 = tut->lastAI.get();
    ASSERT_TRUE(npc1);
    // The offset is along the world's z axis and ignores the player's heading.
    EXPECT_LT(eng::distance(npc1->node()->pos(), walked + eng::vec3(0.f, 0.f, 4.5f)), 1e-4f);
    // The gangster faces the player: 30 + 180 = 210. Adding 360 before the remainder brings an
    // angle reported as -150 to 210 as well.
    EXPECT_NEAR(std::fmod(npc1->node()->euler().y + 360.f, 360.f), 210.f, 0.01f);
    EXPECT_EQ(npc1->type, NPCTYPE::GANSTARNAKED_PUNCH);
    EXPECT_TRUE(npc1->standFlag);
    EXPECT_EQ(npc1->healthCtl->healthVal, 50.f);
    EXPECT_EQ(npc1->curState, &npc1->idleState);
    // While nobody is targeted in PUNCH, the gangster is offered.
    playTo(S::PUNCH);
    // Both targets are cleared so that the frame itself has to offer the gangster. Only
    // preFireTarget is filled, leaving the choice to the player.
    player->fireTarget = nullptr;
    player->preFireTarget = nullptr;
    step();
    EXPECT_EQ(player->preFireTarget.get(), npc1);
    // Read before playTo() kills the gangster, because the gun is expected on that very spot.
    const eng::vec3 diedAt = npc1->node()->pos();
    playTo(S::PICKUP);
    ASSERT_FALSE(FallingObjPool::instance->enableFallingObj.empty());
    FallingObjCtl* gun = FallingObjPool::instance->enableFallingObj.back().get();
    EXPECT_EQ(gun->node()->pos(), diedAt);
    EXPECT_TRUE(gun->recycleFlag);
    EXPECT_EQ(gun->num, 0);
    // Puts the player back at a known place before the second gangster appears, whose position is
    // measured from the player, 9.5 along negative x.
    player->TeleportTo(walked);
    playTo(S::SHOOT_CLICK);
    AIController* npc2 = tut->lastAI.get();
    ASSERT_TRUE(npc2 && npc2 != npc1);
    EXPECT_LT(eng::distance(npc2->node()->pos(), walked + eng::vec3(-9.5f, 0.f, 0.f)), 1e-4f);
    EXPECT_EQ(npc2->type, NPCTYPE::GANSTARBLACK_PUNCH);
    EXPECT_TRUE(npc2->standFlag);
}

// An index of -1 stands for no gun; picking up turns it into 0, both in memory and in the saved
// value.
TEST_F(TutorialTest, PickUpHandsOverTheTemplatesGunWithAnEmptyMagazine) {
    start();
    EXPECT_EQ(GlobalInf::handgunIndex, -1);
    EXPECT_EQ(GlobalInf::machineGunIndex, -1);
    playTo(S::PICKUP);
    // Called directly instead of through the trigger, so the state is PRE_CHANGE_WEAPON at once,
    // with no frame in between.
    tut->CopyHandGunInfo();  // the pick-up's own call; outside PICKUP it does nothing
    ASSERT_EQ(tut->curState, S::PRE_CHANGE_WEAPON);
    EXPECT_EQ(GlobalInf::handgunIndex, 0);
    EXPECT_EQ(store->getInt("handgunIndex", -1), 0);
    ASSERT_TRUE(GlobalInf::handGunInfo);
    EXPECT_EQ(GlobalInf::handGunInfo->curBulletNum, 0);
    EXPECT_EQ(GlobalInf::handGunInfo->bulletNum, tut->handGunInfo.bulletNum);
    EXPECT_EQ(GlobalInf::handGunInfo->damage, 20.f);
    EXPECT_EQ(GlobalInf::handGunInfo->restBulletNum, 288);
    // A repeated call outside PICKUP must change nothing, so the next frame simply goes on to
    // CHANGE_WEAPON.
    tut->CopyHandGunInfo();
    step();
    EXPECT_EQ(tut->curState, S::CHANGE_WEAPON);
}

// Checks that exactly one of the two hints shows: the sliding hand while the target's label is
// near a side edge, the press hint once it is on screen.
TEST_F(TutorialTest, HandHintSlidesTowardAnOffScreenTargetAndPressHintHangsOverTheGangster) {
    start();
    playTo(S::CHOOSETARGET);
    eng::View* cam = make<eng::View>("Camera");
    // Behind and above the player, looking at the gangster, so that the target projects inside the
    // view for the last check.
    cam->node()->setPos(player->node()->pos() + eng::vec3(0.f, 2.f, -6.f));
    cam->node()->face(tut->lastAI->node()->pos());
    hud->mainCam = cam;
    eng::Node* locate = hud->locateLabelList[0].get();
    eng::Node* hand = tut->handTipTweenPos->node();
    const float W = GlobalDefine::screenRatioWidth;
    const float fit = GlobalDefine::screenWidthFit;
    struct Case {
        float x;
        bool shown;
        float fromX;
    };
    // At 40 from the left edge the slide starts at -50 and at 40 from the right edge at +50, both
    // scaled by the width fit. In the centre the hand is hidden, so the 0 there is not compared.
    for (const Case& c :
         {Case{40.f, true, -50.f * fit}, Case{W - 40.f, true, 50.f * fit}, Case{W / 2.f, false, 0}}) {
        locate->setLocalPos(eng::vec3(c.x, 200.f, 0.f));
        // Only the tutorial is run, not a whole frame, or the HUD would move the label away from
        // the place just set.
        tut->onFrame();  // the HUD moves its label each frame; the hint reads where it is now
        EXPECT_EQ(hand->ownActive(), c.shown) << c.x;
        if (c.shown) {
            EXPECT_EQ(tut->handTipTweenPos->from.x, c.fromX) << c.x;
        }
        EXPECT_EQ(tut->pressTips->ownActive(), !c.shown) << "the press hint shows only on screen, " << c.x;
    }
    // On screen, the press hint sits at the viewport point 1 above the gangster.
    const eng::vec3 v = cam->worldToView(tut->lastAI->node()->pos() + eng::vec3(0.f, 1.f, 0.f));
    // Turns a viewport point, 0 to 1 from the lower left, into panel units with the origin at the
    // centre and a height of 480: v.y of 0.5 gives 0 and 0.75 gives 120.
    EXPECT_LT(
        eng::distance(tut->pressTips->localPos(), eng::vec3((v.x - 0.5f) * W, v.y * 480.f - 240.f, 0.f)),
        1e-3f);
    EXPECT_GT(tut->pressTips->localPos().y, 0.f) << "above the screen's middle: the head is above the camera";
}

// The car is owned and selected in the saved data as well as placed in the world, and the wall
// that held the player in is gone by then.
TEST_F(TutorialTest, CarIsHandedOutParkedAndHeldInPlace) {
    start();
    // Read before play to show that the layers collide at first; otherwise the check after it
    // would prove nothing.
    EXPECT_TRUE(phys->layerPair(eng::layerOf("AI"), eng::layerOf("PlayerWall")));
    playTo(S::GETONCAR);
    EXPECT_FALSE(phys->layerPair(eng::layerOf("AI"), eng::layerOf("PlayerWall")));
    EXPECT_FALSE(tut->playerWall->isActive());
    EXPECT_EQ(GlobalInf::playerCarIndex, 0);
    EXPECT_EQ(StoreDateController::GetCarNum(0), 1);
    EXPECT_EQ(store->getInt("playerCarIndex", -1), 0);
    VechicleController* car = carManage->playerCar.get();
    ASSERT_TRUE(car);
    // The template's node is called Car0, so this name is given when the car is handed out.
    EXPECT_EQ(car->node()->name(), "PlayerCar");
    // Parked 1 above the template's point.
    const eng::vec3 parked = tut->playerCarPos + eng::vec3(0.f, 1.f, 0.f);
    EXPECT_LT(eng::distance(car->node()->pos(), parked), 1e-3f);
    EXPECT_NEAR(car->node()->euler().y, 90.f, 0.01f);
    EXPECT_EQ(car->maxSpeed, tut->carInfo.maxSpeed);
    EXPECT_EQ(car->carHealth->healthVal, 600.f);
    // Knocked away before 0.75 s of game time, it is put back.
    car->node()->setPos(parked + eng::vec3(3.f, 0.f, 0.f));
    wait(0.8f);
    EXPECT_LT(eng::distance(car->node()->pos(), parked), 1e-3f);
}

// Each choice is applied and saved at the click, BUTTON as 0 and GRAVITY as 1, and the matching
// picture is shown; OK only closes the chooser and lets time run.
TEST_F(TutorialTest, ChooserFreezesTheGameAndSavesTheChosenSteering) {
    start();
    playTo(S::DRIVEMODE);
    EXPECT_EQ(timeScale(), 0.f);
    EXPECT_EQ(GlobalInf::carCtrlType, CARCTRLTYPE::BUTTON);
    EXPECT_TRUE(tut->driveModeChooseRoot->isActive());
    EXPECT_FALSE(tut->gravityRoot->isActive());
    // With game time at zero a timed change would never come due, so leaving this state has to
    // depend on the OK button.
    EXPECT_FALSE(tut->hasPending("DelayChangeState")) << "no step timer while frozen";
    click(tut->gravityBtn);
    EXPECT_EQ(GlobalInf::carCtrlType, CARCTRLTYPE::GRAVITY);
    EXPECT_EQ(store->getInt("controlType", -1), 1);
    EXPECT_TRUE(tut->gravityRoot->isActive());
    EXPECT_FALSE(tut->handleRoot->isActive());
    click(tut->handleBtn);
    EXPECT_EQ(GlobalInf::carCtrlType, CARCTRLTYPE::BUTTON);
    EXPECT_EQ(store->getInt("controlType", -1), 0);
    click(tut->okBtn);
    EXPECT_EQ(timeScale(), 1.f);
    EXPECT_FALSE(tut->driveModeChooseRoot->isActive());
    step();
    EXPECT_EQ(tut->curState, S::DRIVE);
}

// Any police score or level is wiped within one frame, and the back key opens nothing.
TEST_F(TutorialTest, QuietCityEveryFrame) {
    start();
    PoliceLevelCtl::score = 40;
    PoliceLevelCtl::level = 2;
    step();
    EXPECT_EQ(PoliceLevelCtl::level, 0);
    EXPECT_EQ(PoliceLevelCtl::score, 0);
    EXPECT_FALSE(hud->controlUIRoot->isActive()) << "no controls before the stick's step";
    pressBack();
    EXPECT_FALSE(pause->node()->isActive()) << "no pause page";
}

// A death must cost nothing and keep the living gangster, while the interrupted step starts over.
TEST_F(TutorialTest, DeathDuringPunchRevivesAtTheStartAndRepeatsTheStep) {
    start();
    playTo(S::PUNCH);
    AIController* npc1 = tut->lastAI.get();
    // Off the start, so that the return to playerPos after the revival can be seen.
    player->TeleportTo(tut->playerPos + eng::vec3(4.f, 0.f, 4.f));
    // Read before the fatal hit, to show below that the revival uses up no heart.
    const int hearts = GlobalInf::hartCount;
    player->healCtl->Damaged(1000.f);
    ASSERT_EQ(player->curState, PLAYERSTATE::DIE);
    wait(4.1f);
    EXPECT_NE(player->curState, PLAYERSTATE::DIE);
    EXPECT_EQ(player->healCtl->healthVal, 100.f);
    EXPECT_LT(eng::distance(player->node()->pos(), tut->playerPos), 1e-3f);
    EXPECT_EQ(tut->curState, S::PUNCH);
    EXPECT_EQ(tut->lastAI.get(), npc1) << "the living gangster stays";
    EXPECT_FALSE(npc1->healthCtl->isDead);
    EXPECT_FALSE(dead->node()->isActive()) << "no death page";
    EXPECT_EQ(GlobalInf::hartCount, hearts);
    EXPECT_TRUE(hud->controlUIRoot->isActive());
    auto it = std::find(seen.rbegin(), seen.rend(), S::PRE_PUNCH);
    EXPECT_NE(std::count(seen.begin(), seen.end(), S::PRE_PUNCH), 1) << "PRE_PUNCH ran again";
    (void)it;
}

// With no gangster, kill() would have nothing to act on, so reaching DRIVEMODE shows that the
// fighting steps were passed over and not waited on.
TEST_F(TutorialTest, MissingTemplatesSkipTheirStepsAndStillReachTheHandOver) {
    eng::res().setRoots({std::string(CITY_SOURCE_DIR) + "/assets"});  // no gangsters, car or rating page
    start(false);
    playTo(S::DRIVEMODE);
    EXPECT_EQ(tut->curState, S::DRIVEMODE);
    EXPECT_TRUE(eng::Log::contains("a gangster template is missing"));
    EXPECT_TRUE(eng::Log::contains("no player car to hand out"));
    playTo(S::DRIVE);
    // In the full run the hand-over is done by 5.1 s after DRIVE begins (3.1 s, then two waits of
    // 1 s), so 6.2 s leaves about a second to spare.
    wait(6.2f);
    EXPECT_FALSE(GameSenceTutorialController::instance);
    EXPECT_EQ(store->getInt("firstOpenGameFlag", 0), 1);
}

// The flag is cleared after SetUp() set it and before the spawn that reads it. The component can
// still be found on its inactive node, so start() passes its own checks.
TEST_F(TutorialTest, ClearFirstLaunchFlagLeavesTheTutorialOffAndWritesNothing) {
    GlobalInf::firstOpenGameFlag = false;
    start();
    EXPECT_FALSE(tut->node()->ownActive());
    EXPECT_FALSE(GameSenceTutorialController::instance);
    EXPECT_FALSE(store->has("NewUser"));
    EXPECT_TRUE(tutorialSteps().empty());
}

// Starts from gun indices of 2 and 1 so that the -1 values below can only come from the tutorial's
// creation.
TEST_F(TutorialTest, CreationMarksANewUserAndClearsTheGuns) {
    GlobalInf::handgunIndex = 2;
    GlobalInf::machineGunIndex = 1;
    start();
    EXPECT_EQ(store->getInt("NewUser", 0), 1);
    EXPECT_TRUE(GlobalInf::newUserFlag);
    EXPECT_EQ(GlobalInf::handgunIndex, -1);
    EXPECT_EQ(GlobalInf::machineGunIndex, -1);
    EXPECT_TRUE(Platform::hasWaitFakeLoadingOver);
    EXPECT_TRUE(tut->turtialUIRoot->isActive());
    EXPECT_TRUE(tut->tutorialUI->isUnder(hud->node())) << "the widgets join the HUD";
    EXPECT_LT(eng::distance(player->node()->pos(), tut->playerPos), 1e-4f);
    EXPECT_EQ(tut->label->text(),
              "Welcome to the city of freedom.\nBut first of all, we'll show you\nhow to play this game.");
}

}  // namespace
}  // namespace city::test
