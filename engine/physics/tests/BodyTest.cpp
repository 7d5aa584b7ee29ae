// Bodies: resting, drag, pushes, centre of mass, kinematic following, leaving the simulation.
#include <cmath>

#include "engine/math/Math.h"
#include "engine/physics/tests/PhysicsFixture.h"

namespace eng::test {
namespace {

// The fall of 2.5 units takes about 0.7 seconds, or 36 steps of 0.02, which leaves the rest of the
// 150 for settling. The centre then stands half the box's height above the floor, at 0.5.
TEST_F(PhysicsTest, BoxDroppedOnFloorRestsOnIt) {
    floor(0.f);
    Body* b = dynBox("crate", vec3(0.f, 3.f, 0.f));
    steps(150);
    EXPECT_NEAR(b->node()->pos().y, 0.5f, 0.02f);
    EXPECT_NEAR(b->node()->pos().x, 0.f, 1e-3f);
    EXPECT_LT(length(b->velocity()), 0.05f);
    EXPECT_NEAR(angle(b->node()->rot(), identityRot()), 0.f, 0.5f);
}

// With drag 1 and a step of 0.02 the factor is 0.98, so 10 becomes 9.8 after one step. The factor
// compounds: after 50 steps about 3.64 of the 10 and 1.82 of the 5 remain.
TEST_F(PhysicsTest, DragScalesVelocityEachStepByOneMinusDragTimesStep) {
    Body* b = dynBox("puck", vec3(0.f));
    b->setGravity(false);
    b->setDrag(1.f);
    b->setAngularDrag(1.f);
    b->setVelocity(vec3(10.f, 0.f, 0.f));
    b->setAngularVelocityRad(vec3(0.f, 5.f, 0.f));
    steps(1);
    EXPECT_NEAR(b->velocity().x, 9.8f, 1e-4f);
    EXPECT_NEAR(b->angularVelocityRad().y, 5.f * 0.98f, 1e-4f);
    steps(49);
    EXPECT_NEAR(b->velocity().x, 10.f * std::pow(0.98f, 50.f), 1e-4f);
    EXPECT_NEAR(b->angularVelocityRad().y, 5.f * std::pow(0.98f, 50.f), 1e-4f);
}

// At 50 the factor 1 - 50 * 0.02 reaches zero. For 75 it would be -0.5 and send the puck back at 5
// units per second, so it has to be held at zero.
TEST_F(PhysicsTest, DragAtOrAboveFiftyStopsInOneStep) {
    Body* b = dynBox("puck", vec3(0.f));
    b->setGravity(false);
    b->setDrag(75.f);
    b->setVelocity(vec3(10.f, 0.f, 0.f));
    steps(1);
    EXPECT_NEAR(b->velocity().x, 0.f, 1e-5f);
}

struct PushCase {
    PushMode mode;
    float mass;
    float expectedDv;  // after one step, for a push of 10 along x
};

// TEST_P needs both bases: the physics fixture for the world and the parameter interface for
// GetParam().
class PushModes : public PhysicsTest, public ::testing::WithParamInterface<PushCase> {};

TEST_P(PushModes, ChangeVelocityAsTheModeSays) {
    const PushCase c = GetParam();
    Body* b = dynBox("mass", vec3(0.f), vec3(1.f), c.mass);
    b->setGravity(false);
    steps(1);  // enters the simulation
    b->push(vec3(10.f, 0.f, 0.f), c.mode);
    steps(1);
    EXPECT_NEAR(b->velocity().x, c.expectedDv, 1e-4f);
    steps(1);  // collected pushes are cleared after their step
    EXPECT_NEAR(b->velocity().x, c.expectedDv, 1e-4f);
}

// Force divides by mass and acts over one step: 10 / 10 * 0.02 = 0.02. Accel ignores the mass,
// giving 0.2 for both. Impulse divides by mass but not by time, so 10 / 10 = 1, and DeltaV adds
// the full 10 whatever the mass.
INSTANTIATE_TEST_SUITE_P(
    ForceAccelImpulseDeltaV, PushModes,
    ::testing::Values(PushCase{PushMode::Force, 1.f, 0.2f}, PushCase{PushMode::Force, 10.f, 0.02f},
                      PushCase{PushMode::Accel, 1.f, 0.2f}, PushCase{PushMode::Accel, 10.f, 0.2f},
                      PushCase{PushMode::Impulse, 1.f, 10.f}, PushCase{PushMode::Impulse, 10.f, 1.f},
                      PushCase{PushMode::DeltaV, 10.f, 10.f}));

TEST_F(PhysicsTest, PushAtAnOffsetPointTurnsTheBody) {
    Body* b = dynBox("cube", vec3(0.f));
    b->setGravity(false);
    // Without this, angular drag could reduce the spin before it is read and the exact figure
    // below would not hold.
    b->setAngularDrag(0.f);
    steps(1);
    // r = (1,0,0), F = (0,0,10): torque (0,-10,0); a unit cube of mass 1 has I = 1/6.
    b->pushAt(vec3(0.f, 0.f, 10.f), vec3(1.f, 0.f, 0.f));
    steps(1);
    EXPECT_NEAR(b->velocity().z, 0.2f, 1e-4f);
    // Torque over inertia times the step: -10 * 6 * 0.02 = -1.2 radians per second.
    EXPECT_NEAR(b->angularVelocityRad().y, -10.f * 6.f * 0.02f, 1e-3f);
    EXPECT_NEAR(b->angularVelocityRad().x, 0.f, 1e-5f);

    // The second cube stands 5 units away so that the two cannot touch. A force through the centre
    // of mass has no lever arm and must leave it without spin.
    Body* c = dynBox("centred", vec3(5.f, 0.f, 0.f));
    c->setGravity(false);
    steps(1);
    c->pushAt(vec3(0.f, 0.f, 10.f), c->worldCentreOfMass());
    steps(1);
    EXPECT_NEAR(length(c->angularVelocityRad()), 0.f, 1e-5f);
}

TEST_F(PhysicsTest, AngularSpeedIsCappedAtSevenByDefault) {
    Body* b = dynBox("spinner", vec3(0.f));
    b->setGravity(false);
    steps(1);
    b->setAngularVelocityRad(vec3(0.f, 50.f, 0.f));
    // There is no step between the setter and this read, so the cap has to apply as the value is
    // set.
    EXPECT_NEAR(length(b->angularVelocityRad()), 7.f, 1e-4f);
    // Uncapped, this torque would add 1000 * 6 * 0.02 = 120 radians per second in one step, so the
    // limit must hold inside the simulation as well.
    b->torque(vec3(0.f, 1000.f, 0.f));
    steps(1);
    EXPECT_LE(length(b->angularVelocityRad()), 7.f + 1e-4f);
    // 15 lies above the default cap and below the new one, which shows that the raised limit is
    // the one in use.
    b->setMaxAngularSpeedRad(20.f);
    b->setAngularVelocityRad(vec3(0.f, 15.f, 0.f));
    EXPECT_NEAR(b->angularVelocityRad().y, 15.f, 1e-4f);
}

TEST_F(PhysicsTest, CentreOfMassMovesWithoutMovingTheNode) {
    Body* b = dynBox("bike", vec3(0.f, 2.f, 0.f));
    b->setGravity(false);
    steps(1);
    EXPECT_NEAR(b->worldCentreOfMass().y, 2.f, 1e-5f);
    // The offset is relative to the node, so the world centre becomes 2 - 0.5 = 1.5 at once,
    // before any step.
    b->setCentreOfMass(vec3(0.f, -0.5f, 0.f));
    EXPECT_EQ(b->node()->pos(), vec3(0.f, 2.f, 0.f));
    EXPECT_NEAR(b->worldCentreOfMass().y, 1.5f, 1e-5f);
    EXPECT_NEAR(b->centreOfMass().y, -0.5f, 1e-6f);
    // Stepping shows that the pose written back to the node allows for the offset; if it did not,
    // the node would drift by half a unit.
    steps(5);
    EXPECT_NEAR(b->node()->pos().y, 2.f, 1e-5f);
    EXPECT_NEAR(b->node()->pos().x, 0.f, 1e-5f);
}

TEST_F(PhysicsTest, DefaultCentreOfMassIsTheVolumeWeightedCentroid) {
    Node* root = node("car", vec3(0.f, 5.f, 0.f));
    Node* left = node("left", vec3(-1.f, 0.f, 0.f), root);
    Node* right = node("right", vec3(1.f, 0.f, 0.f), root);
    box(left, vec3(1.f));
    box(right, vec3(2.f));
    auto* b = root->add<Body>();
    b->setGravity(false);
    steps(1);
    // The cubes have volumes 1 and 8 at x = -1 and 1, so the centroid is (-1 + 8) / 9 = 7/9. An
    // average of the two centres would give 0.
    EXPECT_NEAR(b->centreOfMass().x, 7.f / 9.f, 1e-5f);
    EXPECT_EQ(b->node()->pos(), vec3(0.f, 5.f, 0.f));
}

TEST_F(PhysicsTest, KinematicBodyFollowsItsNodeAndPushesDynamicOnes) {
    floor(0.f);
    Body* pusher = dynBox("pusher", vec3(-3.f, 0.5f, 0.f));
    pusher->setKinematic(true);
    Body* crate = dynBox("crate", vec3(0.f, 0.5f, 0.f));
    steps(20);
    EXPECT_NEAR(pusher->node()->pos().y, 0.5f, 1e-6f);  // no gravity on a kinematic body
    for (int i = 0; i < 100; ++i) {
        pusher->node()->setPos(pusher->node()->pos() + vec3(0.04f, 0.f, 0.f));  // 2 units per second
        steps(1);
    }
    EXPECT_NEAR(pusher->node()->pos().x, 1.f, 1e-4f);
    // The pusher covers 100 * 0.04 = 4 units, from -3 to 1, which puts its front face at 1.5. A
    // crate that was pushed along has its centre beyond that face.
    EXPECT_GT(crate->node()->pos().x, 1.5f);
}

TEST_F(PhysicsTest, KinematicBackToDynamicStartsFromTheNodeAndStoredVelocity) {
    Body* b = dynBox("bone", vec3(0.f));
    b->setGravity(false);
    b->setKinematic(true);
    steps(1);
    b->node()->setPos(vec3(3.f, 0.f, 0.f));
    // While the body is kinematic this velocity is only stored; the exact position check after the
    // next step shows that it does not move the node.
    b->setVelocity(vec3(0.f, 0.f, 5.f));
    steps(1);
    EXPECT_EQ(b->node()->pos(), vec3(3.f, 0.f, 0.f));
    b->setKinematic(false);
    steps(10);
    EXPECT_NEAR(b->node()->pos().x, 3.f, 1e-4f);
    // Ten steps at the stored 5 units per second: 10 * 0.02 * 5 = 1.
    EXPECT_NEAR(b->node()->pos().z, 1.f, 1e-3f);
}

TEST_F(PhysicsTest, BodyWithNoEnabledShapeLeavesTheSimulationAndKeepsItsVelocity) {
    Body* b = dynBox("player", vec3(0.f, 5.f, 0.f));
    b->setGravity(false);
    b->setVelocity(vec3(1.f, 0.f, 0.f));
    steps(10);
    EXPECT_TRUE(b->simulated());
    const float x = b->node()->pos().x;
    b->node()->find<BoxShape>()->setEnabled(false);
    steps(10);
    EXPECT_FALSE(b->simulated());
    // The body must stay where it was switched off, although it still reports a velocity of 1.
    EXPECT_NEAR(b->node()->pos().x, x, 1e-6f);
    EXPECT_NEAR(b->velocity().x, 1.f, 1e-5f);
    b->node()->setPos(vec3(0.f, 5.f, 0.f));  // held by game code meanwhile
    b->node()->find<BoxShape>()->setEnabled(true);
    steps(10);
    EXPECT_TRUE(b->simulated());
    // Starting again from the x = 0 written above, ten steps at the kept velocity give 10 * 0.02 *
    // 1 = 0.2. Resuming from the old simulated position would give about 0.4.
    EXPECT_NEAR(b->node()->pos().x, 0.2f, 1e-4f);
}

TEST_F(PhysicsTest, WritingADynamicNodeTeleportsAndKeepsTheVelocity) {
    Body* b = dynBox("car", vec3(0.f));
    b->setGravity(false);
    b->setVelocity(vec3(0.f, 0.f, 2.f));
    steps(5);
    b->teleport(vec3(10.f, 0.f, 0.f), angleAxis(90.f, kUp));
    steps(5);
    EXPECT_NEAR(b->node()->pos().x, 10.f, 1e-4f);
    // Five steps at 2 units per second give 0.2 along z. The velocity is in world space, so the
    // quarter turn does not swing it toward x.
    EXPECT_NEAR(b->node()->pos().z, 0.2f, 1e-4f);
    EXPECT_NEAR(angle(b->node()->rot(), angleAxis(90.f, kUp)), 0.f, 0.1f);
}

TEST_F(PhysicsTest, BodyAddedAndRemovedAtRunTime) {
    floor(0.f);
    Node* lamp = node("lamp", vec3(0.f, 2.f, 0.f));
    box(lamp, vec3(1.f));
    steps(10);
    EXPECT_EQ(lamp->pos().y, 2.f);  // a static prop stands
    auto* b = lamp->add<Body>();
    steps(100);
    EXPECT_NEAR(lamp->pos().y, 0.5f, 0.02f);
    // Without its body the lamp's box must become a static shape again: it stays at y = 4 without
    // falling, and the ray meets its top at 4 + 0.5.
    e.world().removeNow(b);
    lamp->setPos(vec3(0.f, 4.f, 0.f));
    steps(10);
    EXPECT_EQ(lamp->pos().y, 4.f);
    RayHit hit;
    EXPECT_TRUE(phys.castRay(vec3(0.f, 10.f, 0.f), -kUp, PhysicsWorld::kInf, LayerMask::all(), false, &hit));
    EXPECT_NEAR(hit.point.y, 4.5f, 1e-4f);
}

// Ragdoll bones: dynamic bodies under moving (or dynamic) parents keep their simulated world pose.
TEST_F(PhysicsTest, DynamicBodiesUnderMovingParentsKeepTheirSimulatedPose) {
    Node* rig = node("rig", vec3(0.f, 10.f, 0.f));
    Node* hips = node("hips", vec3(0.f), rig);
    box(hips, vec3(0.5f));
    hips->add<Body>();
    Node* thigh = node("thigh", vec3(2.f, 0.f, 0.f), hips);
    box(thigh, vec3(0.5f));
    thigh->add<Body>();
    Node* hand = node("hand", vec3(0.f, 0.f, 3.f), rig);
    box(hand, vec3(0.5f));
    hand->add<Body>()->setGravity(false);
    steps(1);  // in the simulation from here
    // The root moves 25 * 0.1 = 2.5 units in all. Children that inherited this would end near x =
    // 2.5, but the checks below expect hips and hand at their own simulated places.
    for (int i = 0; i < 25; ++i) {
        rig->setPos(rig->pos() + vec3(0.1f, 0.f, 0.f));  // the animation drags the root along
        steps(1);
    }
    // Velocity is updated before position, so step n falls n * g * dt * dt and the sum over 26
    // steps has the factor 26 * 27 / 2 = 351. That comes to about 1.38 units.
    const float fall = 9.81f * 0.02f * 0.02f * 26.f * 27.f / 2.f;  // 26 steps of integration
    EXPECT_NEAR(hips->pos().y, 10.f - fall, 0.1f);
    EXPECT_NEAR(thigh->pos().y, 10.f - fall, 0.1f);  // fell once, not once more with its parent
    EXPECT_NEAR(thigh->pos().x - hips->pos().x, 2.f, 1e-3f);
    EXPECT_NEAR(hips->pos().x, 0.f, 1e-3f);
    EXPECT_NEAR(distance(hand->pos(), vec3(0.f, 10.f, 3.f)), 0.f, 1e-3f);
}

TEST_F(PhysicsTest, FastBodiesDoNotTunnelThroughThinWalls) {
    for (bool fast : {false, true}) {
        SCOPED_TRACE(fast);
        // Each run has its own lane 20 units apart, so the first wall and shot cannot disturb the
        // second.
        const float z = fast ? 20.f : 0.f;
        Node* wall = node("wall", vec3(5.f, 0.f, z));
        box(wall, vec3(0.2f, 4.f, 4.f));
        Body* bullet = dynBox("shot", vec3(0.f, 0.f, z), vec3(0.2f));
        bullet->setGravity(false);
        bullet->setFast(fast);
        // The shot stands at x = 3 after one step and 6 after the next, while the wall fills 4.9
        // to 5.1. No step ends in overlap, so only the sweep can stop it.
        bullet->setVelocity(vec3(150.f, 0.f, 0.f));  // 3 units per step
        steps(10);
        if (fast)
            EXPECT_LT(bullet->node()->pos().x, 5.f);
        else
            EXPECT_GT(bullet->node()->pos().x, 5.f);
    }
    // Resting and sliding contacts do not hold a fast body back.
    Node* ground = floor(-10.f);
    (void)ground;
    // Half the height is 0.6, so the car starts exactly on the floor at -10.
    Body* car = dynBox("car", vec3(0.f, -9.4f, -30.f), vec3(2.f, 1.2f, 4.f));
    car->setFast(true);
    steps(20);
    // One unit per step is more than half its smallest extent, so the sweep runs on each step at
    // this speed. Unhindered it would cover 10 units in ten steps; the limit of 8 leaves room for
    // friction.
    car->setVelocity(vec3(50.f, 0.f, 0.f));
    steps(10);
    EXPECT_GT(car->node()->pos().x, 8.f);
}

TEST_F(PhysicsTest, NonFiniteValuesFromGameCodeAreDropped) {
    floor(0.f);
    const float nan = std::nanf("");
    Body* b = dynBox("crate", vec3(0.f, 0.5f, 0.f));
    steps(5);
    b->setVelocity(vec3(nan, 0.f, 0.f));
    b->push(vec3(0.f, nan, 0.f), PushMode::Impulse);
    b->setAngularVelocityRad(vec3(PhysicsWorld::kInf, 0.f, 0.f));
    Node* wall = node("wall", vec3(3.f, 0.f, 0.f));
    box(wall, vec3(1.f));
    // A broken position on a static shape is a separate route into the simulation, and it must not
    // disturb the crate or the rays.
    wall->setPos(vec3(nan, 0.f, 0.f));
    steps(5);
    EXPECT_TRUE(std::isfinite(b->node()->pos().x));
    EXPECT_NEAR(b->node()->pos().y, 0.5f, 0.02f);
    RayHit hit;
    // The ray shows that queries still work afterwards and still find the crate at its place.
    EXPECT_TRUE(phys.castRay(vec3(0.f, 5.f, 0.f), -kUp, PhysicsWorld::kInf, LayerMask::all(), false, &hit));
    EXPECT_EQ(hit.body.get(), b);
}

}  // namespace
}  // namespace eng::test
