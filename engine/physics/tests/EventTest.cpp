// Trigger and contact events: sequences, recipients, silent ends.
#include <cmath>

#include "engine/math/Math.h"
#include "engine/physics/tests/PhysicsFixture.h"

namespace eng::test {
namespace {

/// Keeps the body's velocity as it was at the start of each step (steps run before physics).
class VelocityProbe : public Comp {
    ENG_COMP(VelocityProbe, Comp)
  public:
    vec3 lastVel{0.f};
    // The node must also carry a Body, as the result of find is used unchecked.
    void onStep() override { lastVel = node()->find<Body>()->velocity(); }
};

TEST_F(PhysicsTest, BoxOnFloorBeginsOnceStaysAndEndsWhenLifted) {
    Node* f = floor(0.f);
    auto* floorRec = f->add<Recorder>();
    Body* b = dynBox("crate", vec3(0.f, 2.f, 0.f));
    auto* rec = b->node()->add<Recorder>();
    auto* probe = b->node()->add<VelocityProbe>();
    float impactSpeed2 = -1.f;
    // The loop stops at the step of the first touch. By then the solver has already changed the
    // body's velocity, so the probe's value from the start of that step is the one to compare with
    // relVel.
    for (int i = 0; i < 80 && impactSpeed2 < 0.f; ++i) {
        steps(1);
        if (rec->count("cb") == 1) impactSpeed2 = sqrLength(probe->lastVel);
    }
    ASSERT_EQ(rec->count("cb"), 1);
    const Contact first = rec->contacts.front();
    EXPECT_NEAR(sqrLength(first.relVel), impactSpeed2, 1e-4f);
    // A fall of 1.5 units gives v * v = 2 * 9.81 * 1.5, about 29; 20 leaves room for the coarse
    // steps.
    EXPECT_GT(impactSpeed2, 20.f);  // dropped 1.5 units
    EXPECT_EQ(first.otherNode.get(), f);
    // The floor has no body, so its own node stands in as the body node while otherBody is null.
    EXPECT_EQ(first.otherBodyNode.get(), f);
    EXPECT_EQ(first.otherBody.get(), nullptr);
    ASSERT_FALSE(first.points.empty());
    EXPECT_GT(first.points[0].normal.y, 0.99f);  // from the floor toward the crate
    ASSERT_EQ(floorRec->count("cb"), 1);
    EXPECT_LT(floorRec->contacts.front().points[0].normal.y, -0.99f);
    EXPECT_EQ(floorRec->contacts.front().otherBody.get(), b);
    // Each side gets the relative velocity from its own point of view, so the two differ in sign.
    EXPECT_NEAR(floorRec->contacts.front().relVel.y, -first.relVel.y, 1e-6f);

    steps(10);
    EXPECT_EQ(rec->count("cb"), 1);
    EXPECT_GE(rec->count("cp"), 10);
    EXPECT_NEAR(rec->contacts.back().relVel.y, first.relVel.y, 1e-6f);  // the first touch's value stays

    // Gravity is off so that the crate stays clear of the floor after the jump and the end is the
    // last event.
    b->setGravity(false);
    b->teleport(vec3(0.f, 5.f, 0.f));
    steps(1);
    EXPECT_EQ(rec->log.back(), "ce");
    EXPECT_EQ(floorRec->log.back(), "ce");
    // An end event is still delivered with a contact, but there are no touching points left to put
    // in it.
    EXPECT_TRUE(rec->contacts.back().points.empty());
}

TEST_F(PhysicsTest, ASleepingPairKeepsStaying) {
    floor(0.f);
    Body* b = dynBox("crate", vec3(0.f, 0.5f, 0.f));
    auto* rec = b->node()->add<Recorder>();
    // Four seconds at rest are enough for the crate to fall asleep. The stays must go on at
    // exactly one per step even though the solver no longer works on the pair.
    steps(200);
    ASSERT_TRUE(b->sleeping());
    const int stays = rec->count("cp");
    steps(10);
    EXPECT_EQ(rec->count("cp"), stays + 10);
    EXPECT_EQ(rec->count("ce"), 0);
    b->push(vec3(0.f, 0.f, 1.f), PushMode::Impulse);
    // The push wakes the body at once, without a step in between.
    EXPECT_FALSE(b->sleeping());
}

TEST_F(PhysicsTest, DisablingTheFloorEndsTheContactSilently) {
    Node* f = floor(0.f);
    Body* b = dynBox("crate", vec3(0.f, 0.5f, 0.f));
    auto* rec = b->node()->add<Recorder>();
    steps(5);
    ASSERT_EQ(rec->count("cb"), 1);
    // A contact that ends because a shape is switched off sends no end event, unlike the crate
    // lifted away in the first test.
    f->find<BoxShape>()->setEnabled(false);
    steps(30);
    EXPECT_EQ(rec->count("ce"), 0);
    EXPECT_LT(b->node()->pos().y, 0.f);  // it falls
}

struct TriggerRig {
    Node* pickup;
    Recorder* pickupRec;
    Body* player;
    Recorder* playerRec;
};

class TriggerTest : public PhysicsTest {
  protected:
    // A player sphere on "Player" walking through a static pick-up trigger at x = 5 at 5 units per second.
    TriggerRig rig() {
        // The trigger fills x = 4.5 to 5.5 and the player's radius is 0.5, so they overlap while
        // the player is between 4 and 6. At 0.1 units per step that begins near step 40 and ends
        // near step 60.
        TriggerRig r;
        r.pickup = node("pickup", vec3(5.f, 0.f, 0.f), nullptr, "Items");
        box(r.pickup, vec3(1.f))->setTrigger(true);
        r.pickupRec = r.pickup->add<Recorder>();
        Node* p = node("player", vec3(0.f), nullptr, "Player");
        p->add<SphereShape>()->setRadius(0.5f);
        r.player = p->add<Body>();
        r.player->setGravity(false);
        r.player->setVelocity(vec3(5.f, 0.f, 0.f));
        r.playerRec = p->add<Recorder>();
        return r;
    }
};

TEST_F(TriggerTest, PlayerWalkingThroughAPickupGetsBeginStaysAndEnd) {
    TriggerRig r = rig();
    // The player ends at x = 10, well past the trigger, so the full sequence has been recorded.
    steps(100);
    EXPECT_EQ(r.pickupRec->folded(), "tb tp* te");
    EXPECT_EQ(r.playerRec->folded(), "tb tp* te");
    // Overlapping for (1 + 1) units at 5 u/s: about 20 steps in all, one begin then one stay per step.
    EXPECT_NEAR(r.pickupRec->count("tp"), 19, 2);
    // Each side is told about the other: the pick-up sees the player's node and body, and the
    // player sees the pick-up, whose node doubles as its body node because it has none.
    const TriggerHit& h = r.pickupRec->hits.front();
    EXPECT_EQ(h.otherNode.get(), r.player->node());
    EXPECT_EQ(h.otherBody.get(), r.player);
    EXPECT_EQ(h.self->node(), r.pickup);
    const TriggerHit& back = r.playerRec->hits.front();
    EXPECT_EQ(back.otherNode.get(), r.pickup);
    EXPECT_EQ(back.otherBodyNode.get(), r.pickup);
}

TEST_F(TriggerTest, DeactivatedOrDisabledInsideEndsSilentlyAndReenablingBeginsAgain) {
    TriggerRig r = rig();
    steps(45);  // well inside (x = 4.5)
    ASSERT_EQ(r.pickupRec->count("tb"), 1);
    // The player is stopped inside the trigger so that it still overlaps when the shape is enabled
    // again.
    r.player->setVelocity(vec3(0.f));
    auto* shape = r.player->node()->find<SphereShape>();
    shape->setEnabled(false);
    steps(5);
    EXPECT_EQ(r.pickupRec->count("te"), 0);
    // The last entry is still a stay: nothing at all was logged after the shape went off.
    EXPECT_EQ(r.pickupRec->log.back(), "tp");
    shape->setEnabled(true);
    steps(2);
    // The dropped pair is forgotten, so enabling the shape counts as a new entry and not as
    // another stay.
    EXPECT_EQ(r.pickupRec->count("tb"), 2);
    // Switching off the whole node must be as silent as switching off its shape, for both sides.
    r.player->node()->setOwnActive(false);
    steps(5);
    EXPECT_EQ(r.pickupRec->count("te"), 0);
    EXPECT_EQ(r.playerRec->count("te"), 0);
}

TEST_F(TriggerTest, DisablingInsideAHandlerStopsTheRestOfThatPair) {
    TriggerRig r = rig();
    struct Killer : Recorder {
        void onTriggerBegin(const TriggerHit& h) override {
            Recorder::onTriggerBegin(h);
            // This switches off the gate's trigger while its own begin is being delivered. The
            // pair must be dropped there and then: no stay, no end, and no begin for the player's
            // side.
            h.self->setEnabled(false);
        }
    };
    Node* gate = node("gate", vec3(2.f, 0.f, 0.f));
    box(gate, vec3(1.f))->setTrigger(true);
    auto* k = gate->add<Killer>();
    // Sixty steps take the player to x = 6, past the gate at 2 and into the pick-up from x = 4 on,
    // so its recorder has had the chance to hear from both.
    steps(60);
    EXPECT_EQ(k->folded(), "tb");
    EXPECT_EQ(r.playerRec->count("tb"), 1);  // the pick-up's, not the gate's
}

// Pairs nobody listens to are not tracked, so each side's begin comes when it starts listening.
TEST_F(PhysicsTest, AListenerAddedLaterGetsABeginAndOneRemovedIsDroppedSilently) {
    Node* f = floor(0.f);
    auto* floorRec = f->add<Recorder>();
    Body* b = dynBox("crate", vec3(0.f, 0.5f, 0.f));
    Node* crate = b->node();
    steps(10);
    ASSERT_EQ(floorRec->folded(), "cb cp*");
    auto* late = crate->add<Recorder>();
    steps(5);
    // The pair is already ten steps old, but the new listener still gets its own begin before any
    // stay.
    EXPECT_EQ(late->folded(), "cb cp*");
    EXPECT_EQ(floorRec->count("cb"), 1);  // the floor's side goes on staying
    // The late begin carries the relative velocity of the first touch, seen from the other side,
    // and not a value measured when the listener joined.
    EXPECT_NEAR(late->contacts.front().relVel.y, -floorRec->contacts.front().relVel.y, 1e-6f);
    e.world().removeNow(late);
    e.world().removeNow(floorRec);
    steps(5);  // nobody listens: the pair is no longer tracked
    auto* again = crate->add<Recorder>();
    steps(3);
    // After a stretch without tracking, the resting contact starts over with a begin, and the lift
    // below closes it with a normal end.
    EXPECT_EQ(again->folded(), "cb cp*");
    b->setGravity(false);
    b->teleport(vec3(0.f, 5.f, 0.f));
    steps(1);
    EXPECT_EQ(again->log.back(), "ce");
}

TEST_F(TriggerTest, TriggerListenersAddedLaterGetABeginAndTheEnd) {
    TriggerRig r = rig();
    // The rig's recorder pointers are not to be used after these removals; the test works with the
    // new ones below.
    e.world().removeNow(r.pickupRec);
    e.world().removeNow(r.playerRec);
    steps(45);  // well inside, nobody listening
    auto* pickupRec = r.pickup->add<Recorder>();
    steps(2);
    auto* playerRec = r.player->node()->add<Recorder>();
    // The player is at x = 4.7 here, and 60 more steps carry it to about 10.7, clear of the
    // trigger, so both recorders see the end.
    steps(60);
    EXPECT_EQ(pickupRec->folded(), "tb tp* te");
    EXPECT_EQ(playerRec->folded(), "tb tp* te");
    // The pick-up's recorder joined two steps earlier and both hear the end in the same step, so
    // it has exactly two more stays.
    EXPECT_EQ(pickupRec->count("tp"), playerRec->count("tp") + 2);
}

TEST_F(PhysicsTest, TwoStaticShapesNeverPair) {
    Node* t = node("zone", vec3(0.f), nullptr, "Triger");
    box(t, vec3(4.f))->setTrigger(true);
    auto* rec = t->add<Recorder>();
    Node* wall = node("wall", vec3(0.f), nullptr, "BUILDING");
    // The wall lies wholly inside the zone and both have listeners, so the only thing missing for
    // a pair is a body.
    box(wall, vec3(1.f));
    auto* wallRec = wall->add<Recorder>();
    steps(5);
    EXPECT_TRUE(rec->log.empty());
    EXPECT_TRUE(wallRec->log.empty());
}

TEST_F(PhysicsTest, WheelTriggerUnderABodyOnAStaticFloorBeginsAndStays) {
    Node* f = floor(0.f);
    auto* floorRec = f->add<Recorder>();
    Node* car = node("car", vec3(0.f, 1.f, 0.f), nullptr, "Car");
    box(car, vec3(2.f, 0.5f, 4.f));
    auto* body = car->add<Body>();
    // A kinematic car stays at y = 1. Its box reaches down to 0.75, so it is clear of the floor
    // and only the wheel can touch it.
    body->setKinematic(true);
    auto* carRec = car->add<Recorder>();
    // In the world the wheel's centre is at 1 - 0.7 = 0.3; with a radius of 0.4 it reaches 0.1
    // below the floor's surface.
    Node* wheel = node("wheel", vec3(1.f, -0.7f, 1.5f), car, "Car");
    wheel->add<SphereShape>()->setRadius(0.4f);
    wheel->find<SphereShape>()->setTrigger(true);
    auto* wheelRec = wheel->add<Recorder>();
    steps(5);
    EXPECT_EQ(wheelRec->folded(), "tb tp*");
    EXPECT_EQ(floorRec->folded(), "tb tp*");
    EXPECT_EQ(wheelRec->hits.front().otherNode.get(), f);
    // The floor is told of the body's node, the car, although the trigger shape sits on the wheel
    // below it.
    EXPECT_EQ(floorRec->hits.front().otherBodyNode.get(), car);
    EXPECT_EQ(floorRec->hits.front().otherBody.get(), body);
    EXPECT_TRUE(carRec->log.empty());  // the wheel's own body is not told, and it never pairs with it
}

TEST_F(PhysicsTest, TriggerHitReachesTheOtherShapesNodeAndItsBodyNodeOnceEach) {
    Node* zone = node("zone", vec3(0.f), nullptr, "Triger");
    box(zone, vec3(4.f))->setTrigger(true);
    Node* npc = node("npc", vec3(0.f), nullptr, "AI");
    auto* body = npc->add<Body>();
    body->setGravity(false);
    // The capsule's node has no body of its own; the shape belongs to the body on the parent. A
    // hit therefore has two recipients, and each must get it once.
    Node* chest = node("chest", vec3(0.f, 0.5f, 0.f), npc, "AI");
    chest->add<CapsuleShape>();
    auto* npcRec = npc->add<Recorder>();
    auto* chestRec = chest->add<Recorder>();
    steps(3);
    EXPECT_EQ(npcRec->folded(), "tb tp*");
    EXPECT_EQ(chestRec->folded(), "tb tp*");
    EXPECT_EQ(npcRec->count("tb"), 1);
    EXPECT_EQ(npcRec->hits.front().otherNode.get(), zone);
}

TEST_F(PhysicsTest, ForbiddingTheLayerPairEndsPairsSilently) {
    Node* wall = node("wall", vec3(0.f, 0.f, 0.f), nullptr, "PlayerWall");
    box(wall, vec3(1.f, 1.f, 1.f));
    // The sphere's front is at -0.49 and the wall's face at -0.5, so they already overlap slightly
    // and touch from the start.
    Node* p = node("npc", vec3(0.f, 0.f, -0.99f), nullptr, "AI");
    p->add<SphereShape>()->setRadius(0.5f);
    auto* b = p->add<Body>();
    b->setGravity(false);
    b->setVelocity(vec3(0.f, 0.f, 0.5f));
    auto* rec = p->add<Recorder>();
    steps(3);
    ASSERT_EQ(rec->count("cb"), 1);
    // Forbidding the pair has to act on a contact that already exists, and not just on new ones.
    phys.setLayerPair(layerOf("AI"), layerOf("PlayerWall"), false);
    b->setVelocity(vec3(0.f, 0.f, 3.f));
    // Forty steps at 3 units per second cover 2.4 units, enough to carry the sphere from one side
    // of the wall to beyond the other.
    steps(40);
    EXPECT_EQ(rec->count("ce"), 0);
    EXPECT_GT(p->pos().z, 0.5f);  // walked through
    // The layers are given in the opposite order here, so the setting must apply both ways round.
    EXPECT_FALSE(phys.layerPair(layerOf("PlayerWall"), layerOf("AI")));
}

// The vehicle the player takes moves from "Car" to "PlayerCar"; with PlayerCar–AI off the person on its
// roof drops through, and the contact ends without an end event.
TEST_F(PhysicsTest, ALayerChangeAtRunTimeRefiltersContacts) {
    phys.setLayerPair(layerOf("PlayerCar"), layerOf("AI"), false);
    Node* car = node("car", vec3(0.f), nullptr, "Car");
    box(car, vec3(4.f, 1.f, 4.f));
    car->add<Body>()->setKinematic(true);
    Node* npc = node("npc", vec3(0.f, 1.f, 0.f), nullptr, "AI");
    npc->add<SphereShape>()->setRadius(0.5f);
    npc->add<Body>();
    auto* rec = npc->add<Recorder>();
    steps(20);
    ASSERT_EQ(rec->count("cb"), 1);
    // The roof is at 0.5 and the sphere's radius is 0.5, so resting means a centre at 1.
    EXPECT_NEAR(npc->pos().y, 1.f, 0.03f);
    car->setLayer(std::string_view("PlayerCar"));
    // Thirty steps of free fall cover about 1.8 units, taking the centre from 1 to about -0.8. If
    // the old contact lived on, it would still be near 1.
    steps(30);
    EXPECT_LT(npc->pos().y, -0.6f);  // below the car's bottom
    EXPECT_EQ(rec->count("ce"), 0);
    RayHit hit;
    // Ray queries must see the new layer as well: the mask holds only PlayerCar, so a stale layer
    // on the car would make this a miss.
    ASSERT_TRUE(phys.castRay(vec3(5.f, 0.f, 0.f), -kRight, 10.f, LayerMask::of({"PlayerCar"}), false, &hit));
    EXPECT_EQ(hit.node.get(), car);
}

}  // namespace
}  // namespace eng::test
