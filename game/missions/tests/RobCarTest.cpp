// The car robbery: the drawn kind and its picture, the finish for right and wrong kinds, the time-out, the
// car check after the door button, the death reset after the time-out, the tutorial decision, the tutorial's
// walk and its hand hint.
#include "engine/core/Layers.h"
#include "engine/core/Rnd.h"
#include "engine/physics/Contact.h"
#include "engine/ui/SpriteWidget.h"
#include "engine/ui/TapListener.h"
#include "engine/ui/TweenAlpha.h"
#include "engine/ui/TweenPos.h"
#include "engine/ui/TweenScale.h"
#include "game/ai/AICarPoolController.h"
#include "game/ai/AIsystem_script.h"
#include "game/city/AttackAILabelPool.h"
#include "game/city/RoadInfoNew.h"
#include "game/city/roadInfoListNew.h"
#include "game/foundation/GlobalDefine.h"
#include "game/foundation/GlobalInf.h"
#include "game/foundation/StoreDateController.h"
#include "game/gameui/MiniMapController.h"
#include "game/gameui/TaskBoardController.h"
#include "game/missions/RobCarCOllider.h"
#include "game/missions/RobCarModeController.h"
#include "game/missions/RobCarModeFinishCollider.h"
#include "game/missions/tests/ArenaFixture.h"

namespace city::test {
namespace {

// Plays the robbery mode in a small hand-built world and reads the outcome from its flags, the
// overlay's widgets, the map and the HUD. SetUp stores this overlay text as a template and wires
// the HUD, map, finish and cars before the mode's first frame. A test then calls Reset, through
// start or directly for the tutorial, seats the player with ride, and sends hits to the street or
// finish trigger or asks for a car check. The check and the result page come with a delay, so
// advance has to run the clock before their effect can be read.
const char* kOverlay =
    R"({"format":1,"kind":"template","name":"O","nodes":[{"id":1,"name":"O","comps":[{"id":2,
  "type":"RobCarUIRoot","f":{"targetCarPic":{"ref":11},"tweenScale":{"ref":12},"rightPic":{"ref":20},
  "wrongPic":{"ref":21},"tutorialRoot":{"ref":30},"tutorialWord":{"ref":33},"tutorialBack":{"ref":35},
  "pressTips":{"ref":40},"handTip":{"ref":51},"handTipTweenAlph":{"ref":53},"uiMask":{"ref":60},
  "tutorialCollider":{"ref":70},"blockCube":{"ref":80}}}],"children":[
  {"id":10,"name":"Pic","comps":[{"id":11,"type":"SpriteWidget"},{"id":12,"type":"TweenScale"}]},
  {"id":20,"name":"Right","active":false},{"id":21,"name":"Wrong","active":false},
  {"id":30,"name":"Tutorial","active":false,"children":[{"id":32,"name":"Word","comps":[{"id":33,"type":"TextWidget"}]},
    {"id":34,"name":"Back","comps":[{"id":35,"type":"SpriteWidget"}]},{"id":36,"name":"Other"}]},
  {"id":40,"name":"PressTips","active":false},
  {"id":50,"name":"Hand","active":false,"comps":[{"id":51,"type":"TweenPos","f":{"realTime":false,"duration":1}},{"id":53,"type":"TweenAlpha"}]},
  {"id":60,"name":"Mask","active":false},
  {"id":70,"name":"Street","pos":[0,0,-43],"comps":[{"id":71,"type":"RobCarCOllider"}]},
  {"id":80,"name":"Barrier","pos":[-35,0,-41]}]}]})";

// The pointers below refer to objects in the test's world and are good only until TearDown. The
// player's own car is kept apart from the cars that car() makes for robbing, because the tutorial
// moves it out of the way.
class RobCarTest : public ArenaTest {
  protected:
    // The base SetUp has to run first: hud, gc and player, used below, come from it. The finish
    // and the warning label start switched off, so a test that finds one of them on knows the mode
    // did it.
    void SetUp() override {
        ArenaTest::SetUp();
        GlobalDefine::initFrom(800, 480, 2048);
        writeTemplate("UI/robCarUI", kOverlay);
        labels = make<AttackAILabelPool>("Labels");
        map = make<MiniMapController>("Map");
        finish = world().create("Finish");
        finishCol = finish->add<RobCarModeFinishCollider>();
        finish->setOwnActive(false);
        auto* ammo = make<eng::TweenAlpha>("Ammo", hud->node());
        ammo->node()->setOwnActive(false);
        hud->outOfAmmoLabel = ammo;
        hud->outOfAmmoLabelText = make<eng::TextWidget>("AmmoText", ammo->node());
        hud->ctl_GetOnCarBtn = make<eng::TapListener>("GetOn", hud->node());
        hud->ctl_GetOnCarBtn->node()->add<eng::SpriteWidget>();
        hud->rootContainner = world().create("Root", hud->node());
        board = make<TaskBoardController>("Board", hud->node());
        board->bottomLabel = make<eng::TextWidget>("Bottom", board->node());
        hud->taskBoardController = board;
        hud->locateLabelList = {world().create("Locate", hud->node())};
        cars = make<CarManage>("Cars");
        own = make<VechicleController>("OwnCar");
        cars->playerCar = own;
        mode = make<RobCarModeController>("RobCar");
        // Indexed by mission: the tests start mission 0, which gets 120 s and the first end
        // position.
        mode->setTime = {120, 150};
        mode->endPos = {eng::vec3(41.f, 0.f, 80.5f), eng::vec3(80.5f, 0.f, 141.f)};
        mode->finishLabel = finish;
        mode->minimapController = map;
        // Runs in parallel with tutorialCarPos: kind 0 belongs at x = 5 and kind 3 at x = -10. The
        // second entry is the car to rob, so the tutorial's target kind is 3.
        mode->tutorialCarKind = {0, 3};
        mode->tutorialCarPos = {eng::vec3(5.f, 0.f, -50.f), eng::vec3(-10.f, 0.f, -50.f)};
        gc->robbingCarMode = mode;
        current(mode);
        // The mode needs one frame to bind its death hooks before a test raises the player's
        // events.
        frame();
    }
    void TearDown() override {
        // The flag is static and outlives the world, so a tutorial test would otherwise turn the
        // next test's plain robbery into a tutorial.
        GlobalInf::newUserFlag = false;
        ArenaTest::TearDown();
    }
    /// Starts mission 0 with the kind draw fixed at kind, past the fade-in and the count.
    void start(int kind = 2) {
        // The draw happens inside Reset, so the script is in force just for that call and later
        // draws are free again.
        eng::rnd().script({static_cast<float>(kind)});
        mode->Reset(0);
        eng::rnd().stopScript();
        advance(0.5f);
        while (mode->beforeGameFlag) frame();
    }
    VechicleController* car(CARTYPE kind) {
        auto* v = make<VechicleController>("Car");
        v->carType = kind;
        return v;
    }
    // Sets the player's state and car together, since the mode looks at both. No button event is
    // raised, so a test that wants the car check must raise onClick or call CheckTitle itself.
    void ride(VechicleController* v) {
        player->curState = v ? PLAYERSTATE::CAR : PLAYERSTATE::NORMAL;
        player->car = v;
    }
    // The triggers go by the layer of the body that enters: the street trigger is fed "Player" and
    // the finish "PlayerCar". Each call creates a new body, so two hits come from two different
    // nodes.
    eng::TriggerHit hit(const char* layer) {
        eng::Node* body = world().create("Body");
        body->setLayer(std::string_view(layer));
        eng::TriggerHit h;
        h.otherNode = body;
        return h;
    }
    RobCarUIRoot* ui() const { return mode->robCarUI.get(); }
    bool on(const eng::Ref<eng::Node>& n) const { return n && n->isActive(); }
    bool ammoShown() const { return hud->outOfAmmoLabel->node()->ownActive(); }
    int btnDepth() const { return hud->ctl_GetOnCarBtn->node()->find<eng::SpriteWidget>()->depth(); }

    AttackAILabelPool* labels = nullptr;
    MiniMapController* map = nullptr;
    eng::Node* finish = nullptr;
    RobCarModeFinishCollider* finishCol = nullptr;
    TaskBoardController* board = nullptr;
    CarManage* cars = nullptr;
    VechicleController* own = nullptr;
    RobCarModeController* mode = nullptr;
};

// Kind 4 must show as the sprite "Car4". The second start scripts a 1, so a mode that drew again
// on a restart would show "Car1" and fail here.
TEST_F(RobCarTest, TheDrawnKindNamesThePictureAndARestartKeepsKindAndOverlay) {
    start(4);
    ASSERT_TRUE(ui());
    EXPECT_EQ(mode->targetCarType, 4);
    EXPECT_EQ(ui()->targetCarPic->spriteName(), "Car4");
    EXPECT_FALSE(mode->robCarTutorialFlag);
    EXPECT_FALSE(on(ui()->tutorialRoot));
    RobCarUIRoot* overlay = ui();
    // Has to be set before Exit; without it the run ends for good and the next Reset is a new
    // start, not a restart.
    mode->restartFlag = true;
    mode->Exit();
    start(1);
    EXPECT_EQ(ui(), overlay);
    EXPECT_EQ(mode->targetCarType, 4);
    EXPECT_EQ(ui()->targetCarPic->spriteName(), "Car4");
}

// Both entries use the same layer, so the difference in outcome comes from the car the player sits
// in: a wrong kind gets the warning and no result page, the target kind gets the page.
TEST_F(RobCarTest, TheFinishTakesThePicturedKindWarnsOtherKindsAndTheTimeOutFailsOnce) {
    start(2);
    ride(car(CARTYPE::NORMAILCAR));
    finishCol->onTriggerBegin(hit("PlayerCar"));
    EXPECT_TRUE(ammoShown());
    EXPECT_EQ(hud->outOfAmmoLabelText->text(), "WrongCar");
    EXPECT_EQ(mode->resultPages(), 0);
    ride(car(static_cast<CARTYPE>(2)));
    // The score is the whole seconds left. The clock may lose another 0.12 s before the page
    // opens, and 33.78 still truncates to 33.
    mode->restTime = 33.9f;
    finishCol->onTriggerBegin(hit("PlayerCar"));
    advance(0.12f);
    ASSERT_EQ(mode->resultPages(), 1);
    EXPECT_FALSE(mode->lastResultFail());
    EXPECT_EQ(mode->lastResultScore(), 33);
}

// The death is raised while 2 s are left, so the time-out comes between the death and its reset.
// That is the order in which two failed pages could open; the latch read by RunEnded lets just the
// first one through.
TEST_F(RobCarTest, TheTimeOutOpensOneFailedPageAndTheLaterDeathResetNothing) {
    start();
    mode->restTime = 2.f;
    player->onPlayerDie.raise();
    advance(2.1f);
    ASSERT_EQ(mode->resultPages(), 1);
    EXPECT_TRUE(mode->lastResultFail());
    EXPECT_EQ(mode->lastResultScore(), 0);
    EXPECT_TRUE(mode->RunEnded()) << "the death's reset asks the latch and opens nothing";
    player->resetSence.raise();
    EXPECT_EQ(mode->resultPages(), 1);
}

// Walks one run through three seats: the target car, on foot, a wrong car. Every check must also
// undo what the one before it showed, which is why the marks that should be off are tested as
// well.
TEST_F(RobCarTest, TheCarCheckAfterTheDoorButtonFollowsTheKindThePlayerSitsIn) {
    start(1);
    // Right kind: the destination on the map and the arrow, the tick, the pulse stopped.
    ride(car(static_cast<CARTYPE>(1)));
    hud->ctl_GetOnCarBtn->onClick.raise(hud->ctl_GetOnCarBtn->node());
    // Brackets the delay of the check: nothing yet after 1.1 s, done after 1.25 s in all.
    advance(1.1f);
    EXPECT_FALSE(map->targetFlag);
    advance(0.15f);
    EXPECT_EQ(board->bottomLabel->text(), "Drive the vehicle to the  destination");
    ASSERT_TRUE(map->targetFlag);
    // The map target is the end position in map coordinates, shifted by a fixed offset of 1000 in
    // x and 480 in y.
    const eng::vec3 want = labels->ChangToMapLocalPos(mode->endPos[0]) + eng::vec3(1000.f, 480.f, 0.f);
    EXPECT_FLOAT_EQ(map->targetPos.x, want.x);
    ASSERT_EQ(hud->locateTargetList.size(), 1u);
    EXPECT_EQ(hud->locateTargetList[0].get(), finish);
    EXPECT_TRUE(on(ui()->rightPic));
    EXPECT_FALSE(ui()->tweenScale->enabled());
    // On foot: the pulse, the robbing text, no mark, the target gone.
    ride(nullptr);
    // Asks for the same delayed check as the button does, so the 1.25 s wait is needed here too.
    mode->CheckTitle();
    advance(1.25f);
    EXPECT_EQ(board->bottomLabel->text(), "Rob the vehicle that shown in the picture");
    EXPECT_TRUE(ui()->tweenScale->enabled());
    EXPECT_FALSE(on(ui()->rightPic));
    EXPECT_FALSE(on(ui()->wrongPic));
    EXPECT_FALSE(map->targetFlag);
    // A wrong kind: the cross.
    ride(car(CARTYPE::NORMAILCAR));
    mode->CheckTitle();
    advance(1.25f);
    EXPECT_TRUE(on(ui()->wrongPic));
}

// For a new player the stored value decides and overrides the scene's flag both ways: 0 turns the
// flag from false to true, 1 turns it from true to false. For a returning player the scene's flag
// stands, whatever is stored.
TEST_F(RobCarTest, ANewPlayerGetsTheTutorialOnceAndAReturningPlayerByTheSceneValue) {
    struct Case {
        const char* what;
        bool newUser;
        int pref;
        bool sceneFlag;
        bool tutorial;
    } cases[] = {{"new, not done", true, 0, false, true},
                 {"new, done", true, 1, true, false},
                 {"returning, scene off", false, 0, false, false},
                 {"returning, scene on", false, 1, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GlobalInf::newUserFlag = c.newUser;
        StoreDateController::SetPrefInt("RobCarTutorial", c.pref);
        // Set again for each case because Reset writes its decision back into this same field.
        mode->robCarTutorialFlag = c.sceneFlag;
        mode->Reset(0);
        EXPECT_EQ(mode->robCarTutorialFlag, c.tutorial);
        EXPECT_EQ(mode->beforeGameFlag, !c.tutorial) << "the tutorial has no count";
        if (c.tutorial) {
            EXPECT_EQ(mode->targetCarType, 3);
        }
        // Leaves without restartFlag, so the next case begins as a fresh start and decides anew.
        mode->Exit();
        frame();
    }
}

// Follows robCarTutorialState through the walk: the street trigger sets 1, sitting in any car sets
// 2, stepping out goes back to 1, and the finish in the right car wins. The steps depend on one
// another and can't be reordered.
TEST_F(RobCarTest, TheTutorialWalkFromTheStreetToTheWin) {
    GlobalInf::newUserFlag = true;
    StoreDateController::SetPrefInt("RobCarTutorial", 0);
    // A place near the centre, so that the later x = 500 shows the mode moved the car away and
    // didn't find it there.
    own->node()->setPos(eng::vec3(1.f, 0.f, 1.f));
    mode->Reset(0);
    advance(0.6f);
    ASSERT_TRUE(mode->robCarTutorialFlag);
    EXPECT_FALSE(own->node()->isActive());
    EXPECT_FLOAT_EQ(own->node()->pos().x, 500.f);
    ASSERT_EQ(hud->locateTargetList.size(), 1u);
    EXPECT_EQ(hud->locateTargetList[0].get(), ui()->tutorialCollider.get()) << "the arrow on the street";
    EXPECT_TRUE(on(ui()->tutorialCollider));
    EXPECT_TRUE(on(ui()->blockCube));
    EXPECT_FLOAT_EQ(ui()->tutorialCollider->pos().z, -43.f) << "a world object, where the layout put it";

    // The trigger works once: it switches its own node off as it moves the tutorial on.
    ui()->tutorialCollider->find<RobCarCOllider>()->onTriggerBegin(hit("Player"));
    EXPECT_EQ(mode->robCarTutorialState, 1);
    EXPECT_FALSE(ui()->tutorialCollider->ownActive());

    VechicleController* plain = car(CARTYPE::NORMAILCAR);
    VechicleController* sports = car(static_cast<CARTYPE>(3));
    ride(plain);
    mode->CheckTitle();
    // In the wrong car the mask covers the screen and the get-on button is raised to depth 6,
    // which leaves getting out as the next step. On foot the depth returns to 0.
    advance(1.25f);
    EXPECT_EQ(mode->robCarTutorialState, 2);
    EXPECT_TRUE(on(ui()->wrongPic));
    EXPECT_TRUE(on(ui()->uiMask));
    EXPECT_EQ(btnDepth(), 6);

    ride(nullptr);
    mode->CheckTitle();
    advance(1.25f);
    EXPECT_EQ(mode->robCarTutorialState, 1);
    EXPECT_EQ(btnDepth(), 0);

    ride(sports);
    mode->CheckTitle();
    advance(1.25f);
    EXPECT_EQ(mode->robCarTutorialState, 2);
    EXPECT_TRUE(on(ui()->rightPic));
    EXPECT_FALSE(on(ui()->uiMask));
    // About 4.35 s have passed by now (0.6 + 3 × 1.25), so a running clock would read near 115.65.
    EXPECT_FLOAT_EQ(mode->restTime, 120.f) << "no timer in the tutorial";

    finishCol->onTriggerBegin(hit("PlayerCar"));
    advance(0.12f);
    ASSERT_EQ(mode->resultPages(), 1);
    // A tutorial win scores a fixed 1 and not the time left, which would be 120.
    EXPECT_EQ(mode->lastResultScore(), 1);
    EXPECT_EQ(StoreDateController::GetPrefInt("RobCarTutorial", 0), 1);
    EXPECT_FLOAT_EQ(own->node()->pos().x, 500.f);
    mode->Exit();
    EXPECT_TRUE(own->node()->isActive()) << "the own car is back at the exit";
}

// Runs the street trigger twice, with the road present and then absent. The absent case comes
// second so that it also shows the first round's cars don't linger in the pool's list.
TEST_F(RobCarTest, TheStreetTriggerPutsBothTutorialCarsOnTheTutorialStreetOrGoesOnWithout) {
    auto* carPool = make<AICarPoolController>("CarPool");
    AICarPoolController::instance = carPool;
    // One template per kind, stored at the index equal to its CARINDEX, so a spawned car's
    // CARINDEX tells which entry was taken. The tutorial takes 0 and 3.
    for (int k = 0; k < 5; ++k)
        carPool->aiCarPreferb.push_back(
            tmplOf("Kind" + std::to_string(k), R"({"id":2,"type":"AIsystem_script","f":{"CARINDEX":)" +
                                                   std::to_string(k) + R"(,"MaxSpeed":11}})"));
    // A street along x; the tutorial drives it from point 3 back to point 2 (toward -x).
    auto* street = make<RoadInfoNew>("Street");
    // Both car positions, x = 5 and x = -10, lie between point 3 at x = 20 and point 2 at x = -25,
    // so this is the stretch the cars must be put on.
    for (float x : {-60.f, -40.f, -25.f, 20.f}) {
        RoadPointNew q;
        q.position = eng::vec3(x, 0.f, -50.f);
        q.forward = eng::vec3(1.f, 0.f, 0.f);
        q.right = eng::vec3(0.f, 0.f, -1.f);
        street->roadPointList.push_back(q);
    }
    auto* roads = make<roadInfoListNew>("Roads");
    roadInfoListNew::instance = roads;
    GlobalInf::newUserFlag = true;
    for (bool hasStreet : {true, false}) {
        SCOPED_TRACE(hasStreet);
        StoreDateController::SetPrefInt("RobCarTutorial", 0);
        // The tutorial street is road 1. The null entry fills index 0, and without the push below
        // index 1 is past the end of the list.
        roads->roadList = {nullptr};
        if (hasStreet) roads->roadList.push_back(street);
        eng::Log::clear();
        mode->Reset(0);
        advance(0.6f);
        ASSERT_TRUE(mode->robCarTutorialFlag);
        ui()->tutorialCollider->find<RobCarCOllider>()->onTriggerBegin(hit("Player"));
        EXPECT_EQ(mode->robCarTutorialState, 1) << "the tutorial goes on either way";
        if (!hasStreet) {
            EXPECT_TRUE(carPool->enableList.empty());
            EXPECT_TRUE(eng::Log::contains("no tutorial street (road 1"));
            break;
        }
        ASSERT_EQ(carPool->enableList.size(), 2u);
        for (size_t i = 0; i < 2; ++i) {
            AIsystem_script* c = carPool->enableList[i].get();
            EXPECT_EQ(c->CARINDEX, i == 0 ? 0 : 3);
            EXPECT_EQ(c->CurrentTarget, street->PointAt(2));
            EXPECT_EQ(c->PrevTarget, street->PointAt(3));
            EXPECT_EQ(c->offsetindex, 0);
            // The points' own forward is +x, so -1 proves the car drives against the order of the
            // points.
            EXPECT_NEAR(c->node()->fwd().x, -1.f, 1e-4f) << "heading from point 3 to point 2";
            EXPECT_NEAR(c->node()->pos().x, mode->tutorialCarPos[i].x, 1e-4f);
            // The lane moves the car sideways only: x stays at the spot, z differs by the lane's
            // offset, and the absolute value accepts either side.
            EXPECT_NEAR(std::fabs(c->node()->pos().z - mode->tutorialCarPos[i].z), carPool->roadLane[0],
                        1e-4f)
                << "on lane 0 beside the spot";
        }
        mode->Exit();
        frame();
        // Walks a copy, because recycling a car takes it out of enableList while the loop runs.
        for (auto& c : std::vector<eng::Ref<AIsystem_script>>(carPool->enableList))
            carPool->recylecar(c.get());
    }
    // The instances are static but the objects die with this test's world, so the pointers are
    // cleared for the tests that follow.
    roadInfoListNew::instance = nullptr;
    AICarPoolController::instance = nullptr;
}

// The hint belongs to the tutorial and reads the arrow's x each frame: near the left edge it
// swings to the left, near the right edge to the right, and in between it is hidden.
TEST_F(RobCarTest, TheHandHintPointsAtTheEdgeTheArrowSitsOn) {
    GlobalInf::newUserFlag = true;
    StoreDateController::SetPrefInt("RobCarTutorial", 0);
    mode->Reset(0);
    advance(0.6f);
    eng::Node* arrow = hud->locateLabelList[0].get();
    eng::TweenPos* hand = ui()->handTip.get();
    arrow->setLocalPos(eng::vec3(400.f, 0.f, 0.f));  // mid-screen: no hint
    frame();
    ASSERT_FALSE(hand->node()->ownActive());
    struct Case {
        float x;
        bool shown, left;
    } cases[] = {
        {40.f, true, true}, {GlobalDefine::screenRatioWidth - 40.f, true, false}, {400.f, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        arrow->setLocalPos(eng::vec3(c.x, 0.f, 0.f));
        frame();
        EXPECT_EQ(hand->node()->ownActive(), c.shown);
        if (!c.shown) continue;
        EXPECT_EQ(mode->leftFlag, c.left);
        // The swing is 200 units toward the arrow's side, scaled to the screen's width.
        EXPECT_FLOAT_EQ(hand->to.x, (c.left ? -200.f : 200.f) * GlobalDefine::screenWidthFit);
        EXPECT_LT(hand->factor(), 0.1f) << "restarted on the change of side";
        // With a duration of 1 s this takes the tween to about half. The next case's factor below
        // 0.1 can then come only from a restart.
        advance(0.5f);
    }
}

}  // namespace
}  // namespace city::test
