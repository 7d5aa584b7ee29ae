// The car's damage and wreck, its doors with the carjacked driver, and its contacts while the player drives.
#include "engine/physics/Contact.h"
#include "game/city/InsideNPCPool.h"
#include "game/city/PoliceLevelCtl.h"
#include "game/city/TempObjControllor.h"
#include "game/player/HealthController.h"
#include "game/player/PlayerMovementCtl.h"
#include "game/player/tests/VehicleFixture.h"

namespace city::test {
namespace {

// Drives the car's damage and contact handlers by hand and checks what they change on the objects
// shared between car, player, effects and wanted level. The fixture builds those objects once per
// test, with the smoke, wreck and occlusion marker inactive, so an active one must have been
// switched on by the call under test. Contacts are built as plain values and passed straight to
// the car, so no physics step has to bring two bodies together. The base set-up must run first,
// because the world and the factory helpers come from it.
class DamageTest : public VehicleTest {
  protected:
    void SetUp() override {
        VehicleTest::SetUp();
        audio = makeAudio();
        fx = make<TempObjControllor>("Effects");
        fx->smoke = world().create("Smoke", fx->node());
        fx->smoke->setOwnActive(false);
        fx->explosion = world().create("Explosion", fx->node());
        fx->brokenCar = world().create("Wreck", fx->node());
        fx->brokenCar->setOwnActive(false);
        player = makePlayer();
        player->moveCtl = player->node()->add<PlayerMovementCtl>();
        player->occlusion = world().create("Occlusion");
        player->occlusion->setOwnActive(false);
        police = make<PoliceLevelCtl>("Wanted");
        // The two offences get values far apart, so the score alone tells which one was raised: 1
        // for the light hit, 100 for the hard one.
        police->scratchPoliceCar = 1;
        police->crashPoliceCar = 100;
        // The score is static and outlives the fixture, so what an earlier test left must be
        // cleared here.
        PoliceLevelCtl::score = 0;
    }
    /// A car the player drives.
    CarController* driven() {
        // Each call makes another car and repoints the player to it, so a car from an earlier call
        // is no longer the one he drives.
        CarController* c = makeCar();
        c->OnEnableCar();
        player->car = c;
        player->curState = PLAYERSTATE::CAR;
        return c;
    }
    eng::Contact contact(const char* layer, eng::vec3 relVel = eng::vec3(0.f)) {
        eng::Node* n = box("Other", eng::vec3(0.f, 0.f, 50.f), layer);
        eng::Contact c;
        c.otherNode = n;
        c.otherBodyNode = n;
        c.relVel = relVel;
        // The point's height of 0.7 and its sideways normal matter to the marker test, which
        // expects the marker at height 0 with its right axis along this normal.
        c.points.push_back(eng::ContactPoint{eng::vec3(3.f, 0.7f, 4.f), eng::vec3(1.f, 0.f, 0.f), 0.f});
        return c;
    }
    AudioController* audio = nullptr;
    TempObjControllor* fx = nullptr;
    PlayerController* player = nullptr;
    PoliceLevelCtl* police = nullptr;
};

TEST_F(DamageTest, DamageBelowFiftyTakesTheSharedSmokeWhenNoCarHoldsIt) {
    CarController* c = driven();
    // 60 - 10 leaves exactly 50, which must not smoke yet; the next 0.1 takes it to 49.9 and does.
    c->carHealth->healthVal = 60.f;
    c->Damage(10.f);
    EXPECT_FALSE(fx->smoke->isActive()) << "exactly 50";
    c->Damage(0.1f);
    ASSERT_TRUE(fx->smoke->isActive());
    EXPECT_EQ(fx->smoke->parent(), c->node());
    EXPECT_EQ(fx->smoke->localPos(), eng::vec3(0.f));
    // The same pitch can read back as -90 or as 270, so 360 is added to the expected value when
    // the reading is positive.
    EXPECT_NEAR(fx->smoke->localEuler().x, -90.f + 360.f * (fx->smoke->localEuler().x > 0.f), 1e-3f);
    EXPECT_EQ(fx->curSmokeCar.get(), c);

    CarController* other = makeCar(eng::vec3(10.f, 0.f, 0.f));
    // 30 - 1 is well under the limit, so only the first car's hold on the smoke keeps this one
    // from taking it.
    other->carHealth->healthVal = 30.f;
    other->Damage(1.f);
    EXPECT_EQ(fx->curSmokeCar.get(), c) << "the smoke stays on the first car";
    EXPECT_EQ(fx->smoke->parent(), c->node());
}

TEST_F(DamageTest, TheDestroyedCarWrecksHurtsThePlayerAndLetsASurvivorMove) {
    CarController* c = driven();
    // Away from the origin, a position left at zero by mistake can't pass the distance checks
    // below.
    c->node()->setPos(eng::vec3(4.f, 0.f, 4.f));
    c->defaultGetOnPoint->setLocalEuler(eng::vec3(0.f, 30.f, 0.f));
    c->getOnPoint->setLocalPos(eng::vec3(0.f, 1.f, 0.f));  // moved by a door
    player->healCtl->healthVal = 150.f;
    c->carHealth->healthVal = 5.f;
    c->Damage(10.f);
    EXPECT_EQ(c->node()->name(), "Broken");
    EXPECT_TRUE(fx->brokenCar->isActive());
    EXPECT_EQ(fx->brokenCar->parent(), c->node());
    for (eng::Node* n :
         {c->body.get(), c->FrontLeft.get(), c->BackLeft.get(), c->FrontRight.get(), c->BackRight.get()})
        EXPECT_FALSE(n->isActive());
    EXPECT_EQ(player->car.get(), nullptr);
    EXPECT_EQ(player->curState, PLAYERSTATE::NORMAL);
    // The explosion costs the player 100 of his 150, which leaves him alive.
    EXPECT_FLOAT_EQ(player->healCtl->healthVal, 50.f);
    EXPECT_FALSE(c->enableFlag);
    EXPECT_NEAR(eng::distance(c->getOnPoint->pos(), c->defaultGetOnPoint->pos()), 0.f, 1e-5f);
    EXPECT_NEAR(eng::distance(player->node()->pos(), c->defaultGetOnPoint->pos()), 0.f, 1e-4f);
    // He faces opposite to the get-on point: its yaw of 30 plus 180 gives 210, which the heading
    // reports as -150.
    EXPECT_NEAR(eng::heading(player->node()->fwd()), 210.f - 360.f, 1e-2f);
    EXPECT_TRUE(player->moveCtl->enabled()) << "a survivor can still move";
    EXPECT_NEAR(eng::distance(fx->explosion->pos(), c->node()->pos() + eng::vec3(0.f, 0.5f, 0.f)), 0.f,
                1e-4f);
    EXPECT_TRUE(played(audio->audioExplode.get()));
    // The wreck already has full health again, before the reset below restores its looks.
    EXPECT_FLOAT_EQ(c->carHealth->healthVal, c->carHealth->maxHealthVal);

    // Restored: body and wheels back, the wreck hidden.
    c->ResetPlayerCar();
    EXPECT_TRUE(c->body->isActive());
    EXPECT_FALSE(fx->brokenCar->isActive());
}

TEST_F(DamageTest, AKillingExplosionStopsTheMovement) {
    CarController* c = driven();
    // The explosion that takes 100 from a survivor is more than these 80, so the player dies and
    // his movement must go off.
    player->healCtl->healthVal = 80.f;
    c->carHealth->healthVal = 1.f;
    c->Damage(5.f);
    EXPECT_FALSE(player->moveCtl->enabled());
}

TEST_F(DamageTest, ContactsWhileDrivingRaiseOffencesAndSounds) {
    struct Row {
        const char* layer;
        // The squared length of the relative velocity; the loop passes its root as the x
        // component, so 150 here means about 12.2 along x.
        float relSpeedSqr;
        int score;
        bool carSound, wallSound;
    };
    // Between cars, a squared speed of 50 is the light offence and 150 the hard one, while exactly
    // 100 raises neither, though the sound still plays. Walls and items sound without an offence,
    // and the floor does nothing even at 400.
    for (const Row r : {Row{"Car", 50.f, 1, true, false}, Row{"Car", 150.f, 100, true, false},
                        Row{"Car", 100.f, 0, true, false}, Row{"BUILDING", 400.f, 0, false, true},
                        Row{"Items", 1.f, 0, false, true}, Row{"Floor", 400.f, 0, false, false}}) {
        SCOPED_TRACE(std::string(r.layer) + " " + std::to_string(r.relSpeedSqr));
        PoliceLevelCtl::score = 0;
        CarController* c = driven();
        c->onContactBegin(contact(r.layer, eng::vec3(std::sqrt(r.relSpeedSqr), 0.f, 0.f)));
        EXPECT_EQ(PoliceLevelCtl::score, r.score);
        EXPECT_EQ(played(audio->audioCarHitCar.get()), r.carSound);
        EXPECT_EQ(played(audio->audioCarHitWall.get()), r.wallSound);
    }
    CarController* policeCar = driven();
    policeCar->AICarCtl->policeFlag = true;
    policeCar->onContactBegin(contact("BUILDING"));
    EXPECT_FALSE(played(audio->audioCarHitWall.get())) << "a police driver is silent";

    // Both contacts have a squared speed of 400, enough for the hard offence in the table, so the
    // zero score comes from who drives: nobody in the parked car, the AI in the other.
    PoliceLevelCtl::score = 0;
    CarController* parked = makeCar();
    parked->onContactBegin(contact("Car", eng::vec3(20.f, 0.f, 0.f)));
    CarController* ai = driven();
    ai->AIFlag = true;
    ai->onContactBegin(contact("Car", eng::vec3(20.f, 0.f, 0.f)));
    EXPECT_EQ(PoliceLevelCtl::score, 0);
    EXPECT_FALSE(played(audio->audioCarHitCar.get()));
}

TEST_F(DamageTest, TwoWallContactsKeepTheMarkerUntilBothEnd) {
    CarController* c = driven();
    const eng::Contact a = contact("PlayerWall");
    const eng::Contact b = contact("OutSideWall");
    // The two begins bring the count to 2. The first end leaves 1 and the marker stays; the second
    // brings it to 0 and hides the marker.
    c->onContactBegin(a);
    c->onContactBegin(b);
    EXPECT_TRUE(player->occlusion->isActive());
    c->onContactPersist(a);
    EXPECT_NEAR(player->occlusion->pos().x, 3.f, 1e-5f);
    // The contact lies at height 0.7, but the marker is put on the ground.
    EXPECT_EQ(player->occlusion->pos().y, 0.f);
    EXPECT_NEAR(player->occlusion->right().x, 1.f, 1e-4f);
    c->onContactEnd(a);
    EXPECT_TRUE(player->occlusion->isActive());
    c->onContactEnd(b);
    EXPECT_FALSE(player->occlusion->isActive());
    c->onContactEnd(b);  // an extra end never takes the count below 0
    EXPECT_EQ(c->occlusionCount, 0);
    c->onContactBegin(a);
    EXPECT_TRUE(player->occlusion->isActive());
    c->OnDisableCar();  // leaving the car ends the contacts silently: the marker goes with them
    EXPECT_FALSE(player->occlusion->isActive());
    EXPECT_EQ(c->occlusionCount, 0);
}

TEST_F(DamageTest, TheCarjackedDriverIsSeatedTheCarStopsAndTheFigureGoes8SecondsLater) {
    auto* pool = make<InsideNPCPool>("InsideNPC");
    eng::Node* figure = world().create("Driver", pool->node());
    figure->setOwnActive(false);
    // The driver is taken from this pool's list, so the inactive figure has to be in it before the
    // door opens.
    pool->list.push_back(figure);
    CarController* c = makeCar(eng::vec3(3.f, 0.f, 0.f));
    c->AICarCtl->carInsideObj = world().create("Inside", c->node());
    c->AICarCtl->carInsideObj->setOwnActive(false);
    c->AICarCtl->insiceNPCSeatPos = world().create("Seat", c->node());
    c->AICarCtl->insiceNPCSeatPos->setLocalPos(eng::vec3(-0.4f, 0.35f, 0.1f));
    c->AICarCtl->moveFlag = true;
    c->OnRobCarOpenDoor();
    EXPECT_TRUE(c->AICarCtl->carInsideObj->isActive());
    EXPECT_EQ(c->AICarCtl->insideNPC.get(), figure);
    EXPECT_TRUE(figure->isActive());
    EXPECT_NEAR(eng::distance(figure->pos(), c->AICarCtl->insiceNPCSeatPos->pos()), 0.f, 1e-5f);
    EXPECT_FALSE(c->AICarCtl->moveFlag);
    // 7.9 s and then 8.1 s bracket the 8 s after which the figure is hidden and the car lets go of
    // it.
    advance(7.9f);
    EXPECT_TRUE(figure->isActive());
    advance(0.2f);
    EXPECT_FALSE(figure->isActive());
    EXPECT_EQ(c->AICarCtl->insideNPC.get(), nullptr);

    c->OnCloseDoor();
    // The inside is checked as hidden, and the get-on point as back at its default, one frame
    // after the door closes.
    frame();
    EXPECT_FALSE(c->AICarCtl->carInsideObj->isActive());
    EXPECT_NEAR(eng::distance(c->getOnPoint->pos(), c->defaultGetOnPoint->pos()), 0.f, 1e-5f);
}

}  // namespace
}  // namespace city::test
