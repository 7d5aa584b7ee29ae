// Getting in and out: the walk and its timeout, seating, the doors' timings and thefts, the exit through a
// free driver's side, the forced exit, the crash off a motorbike and the cancel.
#include <cmath>

#include "engine/anim/Animation.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/physics/Body.h"
#include "engine/physics/CapsuleShape.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Spawn.h"
#include "engine/scene/Template.h"
#include "game/ai/AICarPoolController.h"
#include "game/city/PoliceLevelCtl.h"
#include "game/missions/TaskLabelController.h"
#include "game/player/CarManage.h"
#include "game/player/HealthController.h"
#include "game/player/PlayerMovementCtl.h"
#include "game/player/tests/VehicleFixture.h"

namespace city::test {
namespace {

// Plays the player's way into and out of vehicles on simulated time and checks the state at
// moments just before and just after each step is due. Getting in runs from the walk through the
// arrival, a short lerp onto the get-on point and the door phase to the enabled vehicle; leaving
// goes through a check of the driver's side, or is forced by an exit, a crash or a death. The
// changing flag has to be set before a get-in or get-out is asked for, and it drops when that ends
// or is refused. The door clip tests reuse this fixture with cars spawned from the shipped
// templates.
class EntryExitTest : public VehicleTest {
  protected:
    void SetUp() override {
        VehicleTest::SetUp();
        floor();
        player = makePlayer();
        eng::Node* pn = player->node();
        pn->setLayer(std::string_view("Player"));
        pn->add<eng::Body>()->setMass(70.f);
        pn->add<eng::CapsuleShape>();
        player->moveCtl = pn->add<PlayerMovementCtl>();
        player->playerShadow = world().create("Shadow");
        player->firedTarget = world().create("FiredTarget", pn);
        // The hips are looked up by the path Model/Hips, so the names and nesting matter here; the
        // fired target is expected at this node once he is seated.
        world().create("Hips", world().create("Model", pn))->setLocalPos(eng::vec3(0.f, 0.95f, 0.f));
        police = make<PoliceLevelCtl>("Wanted");
        // Different values let the score show which theft was charged, 1 for an ordinary car and
        // 10 for a police car.
        police->robCar = 1;
        police->robPoliceCar = 10;
        PoliceLevelCtl::score = 0;
        cm = make<CarManage>("CarManage");
    }
    /// The player walks to car's door and arrives: the moment a of the get-in.
    void arrive(VechicleController* v) {
        // Standing on the get-on point already, he has no walk left, so the arrival can be
        // reported by hand and the timings start from this call.
        player->node()->setPos(v->getOnPoint->pos());
        player->changingTheCarFlag = true;
        player->GetOnCar(v->getOnPoint.get(), v);
        player->OnGetOnCarMoveDone();
    }
    PlayerController* player = nullptr;
    PoliceLevelCtl* police = nullptr;
    CarManage* cm = nullptr;
};

TEST_F(EntryExitTest, AParkedCarIsSeatedAtOnceOpenedAfterTheLerpAndDrivenAfterTheDoors) {
    CarController* car = makeCar(eng::vec3(5.f, 0.f, 5.f));
    // The event fires on arrival, long before the car can be driven, so the count is already 1
    // with no time advanced.
    int seated = 0;
    player->onGetOnCarDone.add([&] { ++seated; });
    arrive(car);
    EXPECT_EQ(player->curState, PLAYERSTATE::CAR);
    EXPECT_EQ(player->car.get(), car);
    for (eng::Node* n : {car->node(), car->body.get()}) EXPECT_EQ(n->layer(), eng::layerOf("PlayerCar"));
    EXPECT_EQ(seated, 1);
    EXPECT_EQ(PoliceLevelCtl::score, 0);
    EXPECT_TRUE(car->enabled());
    EXPECT_TRUE(car->AICarCtl->enabled());
    // The car's AI component stays enabled while its motor goes off, so the two must not be
    // switched together.
    EXPECT_FALSE(car->AICarCtl->motor->enabled());

    // 0.18 s and 0.22 s bracket the lerp of 0.2 s onto the get-on point.
    advance(0.18f);
    EXPECT_TRUE(player->getOnCarLerpFlag);
    advance(0.04f);
    EXPECT_FALSE(player->getOnCarLerpFlag);
    EXPECT_FALSE(car->enableFlag);
    // The doors' 1.5 s start when the lerp ends, so the car is due at 1.7 s: 0.22 + 1.46 = 1.68 is
    // too early, and another 0.04 is enough.
    advance(1.46f);
    EXPECT_FALSE(car->enableFlag) << "the doors take 1.5 s";
    advance(0.04f);
    EXPECT_TRUE(car->enableFlag);
    EXPECT_FALSE(player->playerShadow->isActive());
    EXPECT_FALSE(player->changingTheCarFlag);
    EXPECT_NEAR(eng::distance(player->firedTarget->pos(), player->node()->findPath("Model/Hips")->pos()), 0.f,
                1e-4f);
}

TEST_F(EntryExitTest, TakingAMovingCarOrAPoliceCarIsAnOffence) {
    CarController* moving = makeCar(eng::vec3(5.f, 0.f, 5.f));
    moving->AICarCtl->moveFlag = true;
    arrive(moving);
    EXPECT_EQ(PoliceLevelCtl::score, 1);
    // The same lerp plus 2.5 s of doors makes the car due at 2.7 s; this stops at 2.68 and the
    // next step reaches 2.72.
    advance(0.22f + 2.46f);
    EXPECT_FALSE(moving->enableFlag) << "a carjack takes 2.5 s of doors";
    advance(0.04f);
    EXPECT_TRUE(moving->enableFlag);

    // A police car costs 10 whether it moves or stands, and the charge for a moving car is not
    // added on top, or the first pass would give 11.
    for (bool driving : {true, false}) {
        PoliceLevelCtl::score = 0;
        // Ends the previous ride, so that the next arrival starts from a player on foot.
        player->GetOffCarDone();
        CarController* p = makeCar(eng::vec3(-20.f, 0.f, 5.f));
        p->AICarCtl->policeFlag = true;
        p->AICarCtl->moveFlag = driving;
        arrive(p);
        EXPECT_EQ(PoliceLevelCtl::score, 10) << driving;
    }
}

TEST_F(EntryExitTest, AWalkNotDoneIn2Point5SecondsSnapsToTheDoorWithTheColliderOff) {
    // At 30 away he can't be near the door by chance, so the distance check before the timeout
    // means something.
    CarController* car = makeCar(eng::vec3(0.f, 0.f, 30.f));
    frame();  // the HUD's first layout clears the flag; the button sets it later
    player->changingTheCarFlag = true;
    player->GetOnCar(car->getOnPoint.get(), car);
    player->moveCtl->setEnabled(false);  // the walk never arrives by itself here
    // 2.4 s is just short of the 2.5 s limit and 2.52 s just past it.
    advance(2.4f);
    EXPECT_GT(eng::distance(player->node()->pos(), car->getOnPoint->pos()), 1.f);
    EXPECT_TRUE(player->changingTheCarFlag);
    advance(0.12f);
    EXPECT_NEAR(eng::distance(player->node()->pos(), car->getOnPoint->pos()), 0.f, 1e-3f);
    EXPECT_FALSE(player->node()->find<eng::CapsuleShape>()->enabled());
}

TEST_F(EntryExitTest, LeavingNeedsAFreeDriversSide) {
    struct Row {
        bool bike;
        // How far along the side ray the obstacle stands. The rows bracket a limit between 1.4 and
        // 1.6 for a car and a shorter one, between 0.7 and 0.9, for a motorbike.
        float obstacle;
        bool leaves;
    };
    for (const Row r :
         {Row{false, 1.4f, false}, Row{false, 1.6f, true}, Row{true, 0.9f, true}, Row{true, 0.7f, false}}) {
        SCOPED_TRACE(std::to_string(r.bike) + " " + std::to_string(r.obstacle));
        VechicleController* v = r.bike ? static_cast<VechicleController*>(makeBike(eng::vec3(0.f, 0.f, 40.f)))
                                       : makeCar(eng::vec3(0.f, 0.f, 40.f));
        eng::Node* side = world().create("LeftSideRay", v->node());
        side->setLocalPos(eng::vec3(-1.f, 0.8f, 0.f));
        // A yaw of -90 turns the forward axis to -x, so the ray looks out of the driver's side.
        side->setLocalEuler(eng::vec3(0.f, -90.f, 0.f));
        v->AICarCtl->leftSideRayPos = side;
        // The 0.5 sets the box's centre back by half a unit, so that its near face rather than its
        // middle is at the row's distance.
        eng::Node* wall = box("Wall", side->pos() + side->fwd() * (r.obstacle + 0.5f), "BUILDING");
        arrive(v);
        // Long enough for the lerp and the doors to finish, so the exit is asked of a player who
        // is fully seated.
        advance(3.f);
        player->changingTheCarFlag = true;
        player->GetOffCar();
        // Read before any time passes: a refused exit drops the flag at once, while an accepted
        // one keeps it until the exit is done.
        EXPECT_EQ(player->changingTheCarFlag, r.leaves);
        advance(1.02f);
        EXPECT_EQ(player->curState, r.leaves ? PLAYERSTATE::NORMAL : PLAYERSTATE::CAR);
        if (r.leaves) {
            EXPECT_EQ(v->node()->layer(), eng::layerOf("Car"));
            EXPECT_EQ(v->body->layer(), eng::layerOf("Car"));
            EXPECT_EQ(player->node()->parent(), nullptr);
            EXPECT_TRUE(player->playerShadow->isActive());
        }
        // In the refused rows he is still seated under the vehicle, so he has to be forced out
        // before its node is destroyed.
        player->PlayerGetOffCar();
        // The next row uses the same place, where a leftover wall or vehicle would block its ray.
        world().destroyNow(wall);
        world().destroyNow(v->node());
    }
}

TEST_F(EntryExitTest, AForcedExitLeavesThePlayerOnTheGroundAndParksTheOwnCar) {
    auto* tasks = make<TaskLabelController>("Tasks");
    tasks->lastInfo.exitPlayerCarPos = eng::vec3(50.f, 0.f, 50.f);
    tasks->SetLastInfo(tasks->lastInfo);
    // The car starts 2 above the ground, so a player simply dropped at the door would not end at
    // height 0.
    CarController* own = makeCar(eng::vec3(0.f, 2.f, 20.f));
    // Makes this the player's own car. That decides what a forced exit does with it: it is moved
    // to the saved exit position, while the traffic car below is taken out of use.
    cm->playerCar = own;
    arrive(own);
    advance(2.f);
    // Tilts the seated player, to show that the forced exit stands him upright again.
    player->node()->setEuler(eng::vec3(10.f, 45.f, 5.f));
    player->PlayerGetOffCar();
    EXPECT_EQ(player->curState, PLAYERSTATE::NORMAL);
    EXPECT_EQ(player->node()->pos().y, 0.f);
    EXPECT_NEAR(player->node()->up().y, 1.f, 1e-5f);
    EXPECT_NEAR(eng::distance(own->node()->pos(), eng::vec3(50.f, 0.f, 50.f)), 0.f, 1e-3f);
    EXPECT_FALSE(own->enableFlag);

    auto* pool = make<AICarPoolController>("CarPool");
    CarController* traffic = makeCar(eng::vec3(-30.f, 0.f, 0.f));
    // A traffic car in use is on this list; the forced exit must take it off as well as deactivate
    // its node, or the list would keep a car that is no longer there.
    pool->enableList.push_back(traffic->AICarCtl.get());
    arrive(traffic);
    advance(2.f);
    player->PlayerGetOffCar();
    EXPECT_TRUE(pool->enableList.empty());
    EXPECT_FALSE(traffic->node()->isActive());
    EXPECT_EQ(player->curState, PLAYERSTATE::NORMAL);
}

TEST_F(EntryExitTest, ACrashThrowsEveryRagdollBody) {
    PlayerMotorController* bike = makeBike(eng::vec3(0.f, 0.f, 60.f));
    // Turned to face +x, the bike shows that the throw follows its heading: 10 along x and 5 up,
    // with nothing along z.
    bike->node()->setEuler(eng::vec3(0.f, 90.f, 0.f));
    // A body below the hips stands in for the ragdoll's bones, and it must exist before the crash
    // to be thrown.
    eng::Body* bone = world().create("Bone", player->node()->findPath("Model/Hips"))->add<eng::Body>();
    arrive(bike);
    advance(2.f);
    player->CrashFromMotor();
    EXPECT_EQ(player->curState, PLAYERSTATE::RAGDOLL);
    EXPECT_FALSE(bike->enabled());
    EXPECT_EQ(bike->node()->layer(), eng::layerOf("Car"));
    // Read with no frame after the crash, so gravity has not yet changed the upward 5.
    const eng::vec3 v = bone->velocity();
    EXPECT_NEAR(v.x, 10.f, 1e-3f);
    EXPECT_NEAR(v.y, 5.f, 1e-3f);
    EXPECT_NEAR(v.z, 0.f, 1e-3f);
    EXPECT_EQ(player->car.get(), nullptr);
}

TEST_F(EntryExitTest, ADeathOnTheMotorbikeLeavesTheBikeBehindWithoutAnExit) {
    PlayerMotorController* bike = makeBike(eng::vec3(0.f, 0.f, 60.f));
    arrive(bike);
    advance(2.f);
    ASSERT_EQ(player->curState, PLAYERSTATE::CAR);
    // While riding, the player's node hangs under another one; the checks after the death would
    // prove nothing if he were never attached.
    ASSERT_NE(player->node()->parent(), nullptr);
    int exits = 0;
    player->onGetOffCarDone.add([&] { ++exits; });
    // Switched off by hand, so that finding it enabled later proves the death turned it back on.
    player->moveCtl->setEnabled(false);
    player->OnDie();
    EXPECT_EQ(player->curState, PLAYERSTATE::DIE);
    EXPECT_EQ(player->node()->parent(), nullptr);
    EXPECT_EQ(player->car.get(), nullptr);
    EXPECT_TRUE(player->moveCtl->enabled());
    // The face angle must take over the yaw he had on the bike, or the movement would go on from
    // an older heading.
    EXPECT_NEAR(player->moveCtl->playerFaceAngle, player->node()->euler().y, 1e-3f);
    EXPECT_FALSE(bike->enabled());
    EXPECT_FALSE(bike->enableFlag);
    EXPECT_EQ(bike->node()->layer(), eng::layerOf("Car"));
    EXPECT_EQ(exits, 0) << "the rider dies where he sits: no exit";
}

TEST_F(EntryExitTest, TheRiderSlidesFromBesideTheBikeOntoItsSeatAsHeMountsAndStepsOffBeside) {
    PlayerMotorController* bike = makeBike(eng::vec3(0.f, 0.f, 80.f));
    // Beside the bike at ground height, while the seat is 0.55 up and 0.3 back; the slide is
    // expected to take over the seat's x and z but keep the point's own height of 0.
    const eng::vec3 beside(-0.9f, 0.f, 0.f);
    bike->getOnPoint->setLocalPos(beside);
    eng::Node* seat = world().create("Seat", bike->node());
    seat->setLocalPos(eng::vec3(0.f, 0.55f, -0.3f));
    bike->AICarCtl->insiceNPCSeatPos = seat;
    arrive(bike);
    advance(0.22f);  // seated under the point: the mount begins
    EXPECT_NEAR(bike->getOnPoint->localPos().x, beside.x, 0.05f);
    // About half way through the half-second slide, where x must have left -0.9 but not yet
    // reached 0. A jump to either end would fail one of the two bounds.
    advance(0.25f);
    EXPECT_GT(bike->getOnPoint->localPos().x, -0.8f);
    EXPECT_LT(bike->getOnPoint->localPos().x, -0.1f);
    advance(0.3f);
    EXPECT_NEAR(eng::distance(bike->getOnPoint->localPos(), eng::vec3(0.f, 0.f, -0.3f)), 0.f, 1e-5f)
        << "on the seat's line half a second into the mount, before the bike is enabled";
    EXPECT_FALSE(bike->enableFlag);
    advance(1.f);
    EXPECT_TRUE(bike->enableFlag);
    EXPECT_NEAR(eng::distance(bike->getOnPoint->localPos(), eng::vec3(0.f, 0.f, -0.3f)), 0.f, 1e-5f);
    player->changingTheCarFlag = true;
    player->GetOffCar();
    // Checked with no time advanced: the point is back beside the bike as soon as the exit starts,
    // so he doesn't step off from the seat.
    EXPECT_NEAR(eng::distance(bike->getOnPoint->localPos(), beside), 0.f, 1e-5f) << "steps off beside it";
}

TEST_F(EntryExitTest, QuittingTheWalkStopsItAndNoDoorOpens) {
    CarController* car = makeCar(eng::vec3(0.f, 0.f, 10.f));
    player->changingTheCarFlag = true;
    player->GetOnCar(car->getOnPoint.get(), car);
    EXPECT_TRUE(player->moveCtl->moveToTargetFlag);
    player->QuitGetOnCar();
    EXPECT_FALSE(player->moveCtl->moveToTargetFlag);
    EXPECT_FALSE(player->changingTheCarFlag);
    EXPECT_EQ(player->temCar.get(), nullptr);
    player->OnGetOnCarMoveDone();  // a late arrival does nothing
    // Longer than the 2.5 s walk limit, so a timeout left running would have put him at the door
    // by now.
    advance(3.f);
    EXPECT_EQ(player->curState, PLAYERSTATE::NORMAL);
    EXPECT_FALSE(car->enableFlag);
    EXPECT_FALSE(player->hasPending("InvokeGetOnCar"));
}

// The shipped cars with their door clips: the door swings out and shuts, the seated player is carried from
// the get-on point's rest pose into the seat only as the clip plays, and back out on leaving, whatever the
// body's width.
class DoorClipTest : public EntryExitTest {
  protected:
    void SetUp() override {
        EntryExitTest::SetUp();
        // The engine may already have this module, so it is added only when the lookup finds none.
        if (!engine->get<eng::Animation>()) engine->addModule(std::make_unique<eng::Animation>());
        // The shipped templates and their clips load through these roots; the tear-down clears
        // them again.
        eng::res().setRoots(eng::defaultAssetRoots());
    }
    void TearDown() override {
        // The cache is emptied while the engine still stands, before the base tear-down, so no
        // loaded asset carries over into another test.
        eng::res().clearCache();
        eng::res().setRoots({});
        EntryExitTest::TearDown();
    }
    CarController* shipped(const std::string& path, eng::vec3 pos) {
        eng::Ref<eng::Template> t = eng::res().tmpl(path);
        // A template that can't be loaded gives null, which the test turns into a failure for that
        // path instead of a crash.
        if (!t) return nullptr;
        eng::Node* n = eng::spawn(world(), t);
        n->setPos(pos);
        return n->find<CarController>();
    }
    /// The player's position in the car's frame.
    eng::vec3 seatedAt(const CarController* car) const { return car->node()->toLocal(player->node()->pos()); }
    // The door's yaw relative to the body, 0 when shut. Its sign is left as it is, so the checks
    // for an open door use the absolute value.
    static float doorYaw(const CarController* car) {
        return car->node()->findPath("Body/DoorL")->localEuler().y;
    }
};

TEST_F(DoorClipTest, TheDoorClipCarriesThePlayerFromTheDoorIntoTheSeat) {
    struct Row {
        const char* path;
        float halfWidth;
        bool carjack;
        float clip;   // its length
        float doors;  // until the car drives, after the seat lerp
    };
    for (const Row r :
         {Row{"PlayerCar/Car0", 0.9f, false, 0.5f, 1.5f}, Row{"PlayerCar/Car1", 1.f, false, 0.5f, 1.5f},
          Row{"PlayerCar/Car4", 1.f, true, 0.8f, 2.5f}, Row{"Traffic/Car3", 0.95f, true, 0.8f, 2.5f}}) {
        SCOPED_TRACE(r.path);
        CarController* car = shipped(r.path, eng::vec3(0.f, 0.f, 10.f));
        ASSERT_NE(car, nullptr);
        // Decides which entry is played: a moving car gets the longer carjack clip of 0.8 s and
        // 2.5 s of doors, a standing one 0.5 s and 1.5 s.
        car->AICarCtl->moveFlag = r.carjack;
        // Taken from the default point, because the get-on point itself is moved by the clip. For
        // a half width of 0.9 it rests at x = -2.1.
        const eng::vec3 rest = car->node()->toLocal(car->defaultGetOnPoint->pos());
        EXPECT_NEAR(rest.x, -r.halfWidth - 1.2f, 1e-3f) << "1.2 left of the door";
        arrive(car);
        advance(0.2f);
        EXPECT_FALSE(player->getOnCarLerpFlag);
        advance(0.02f);
        EXPECT_NEAR(eng::distance(seatedAt(car), rest), 0.f, 0.02f)
            << "the clip starts where the point rests";
        // Brings the clip to 40% of its length: for 0.5 s, 0.02 has already played and 0.18 more
        // makes 0.2.
        advance(r.clip * 0.4f - 0.02f);
        EXPECT_GT(std::fabs(doorYaw(car)), 45.f);
        // The door's free edge swings out of the body, not into it.
        EXPECT_LT(
            car->node()
                ->toLocal(car->node()->findPath("Body/DoorL/Panel")->toWorld(eng::vec3(0.f, 0.f, -0.5f)))
                .x,
            -r.halfWidth - 0.3f);
        EXPECT_LT(seatedAt(car).x, -r.halfWidth) << "still outside the body before the clip's point";
        // Plays the remaining 60% and 0.02 s more, so the clip is just past its end and the door
        // must be shut.
        advance(r.clip * 0.6f + 0.02f);
        const eng::vec3 seat = seatedAt(car);
        EXPECT_GT(seat.x, -r.halfWidth + 0.3f) << "in the driver's seat";
        EXPECT_LT(seat.x, 0.f);
        EXPECT_NEAR(seat.y, 0.05f, 0.01f);
        EXPECT_NEAR(doorYaw(car), 0.f, 0.5f) << "shut before driving";
        EXPECT_FALSE(car->enableFlag);
        // The door time includes the clip. For the first row, 0.52 s has passed since the lerp and
        // another 1.0 makes 1.52, just over the 1.5 s.
        advance(r.doors - r.clip);
        EXPECT_TRUE(car->enableFlag);
        EXPECT_NEAR(eng::distance(seatedAt(car), seat), 0.f, 1e-3f) << "seated while driving";

        // Leaving: the closing clip carries him back out to the rest pose, where the reset keeps him.
        player->changingTheCarFlag = true;
        player->GetOffCar();
        // Without an accepted exit no closing clip plays, and the checks below would only measure
        // a player still sitting there.
        ASSERT_TRUE(player->changingTheCarFlag);
        advance(0.2f);
        EXPECT_GT(std::fabs(doorYaw(car)), 45.f);
        // 0.52 s into the exit, just after the closing clip, the player must be back at the rest
        // pose with the door shut.
        advance(0.32f);
        EXPECT_NEAR(eng::distance(seatedAt(car), rest), 0.f, 0.01f);
        EXPECT_NEAR(doorYaw(car), 0.f, 0.5f);
        advance(0.1f);  // the reset after the clip
        EXPECT_NEAR(eng::distance(seatedAt(car), rest), 0.f, 0.01f) << "no jump at the reset";
        advance(0.4f);
        EXPECT_EQ(player->curState, PLAYERSTATE::NORMAL);
        const eng::vec3 out = seatedAt(car);
        // Height is left out of the distance, since once outside he stands on the ground and not
        // at the point's height.
        EXPECT_NEAR(std::hypot(out.x - rest.x, out.z - rest.z), 0.f, 0.01f)
            << "out where the door point rests";
        world().destroyNow(car->node());
    }
}

}  // namespace
}  // namespace city::test
