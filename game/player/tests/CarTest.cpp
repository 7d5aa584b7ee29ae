// The car's driving: the signed speed, the steer limit, the brake / throttle decision, the squeal, roll-over
// recovery, enabling and disabling, the distance counters and the engine pitch; the motorbike's differences.
#include "engine/physics/Body.h"
#include "engine/physics/BoxShape.h"
#include "game/foundation/GlobalInf.h"
#include "game/gameui/GameUIController.h"
#include "game/player/tests/VehicleFixture.h"

namespace city::test {
namespace {

// Checks driving by setting speed, buttons or wheel spin by hand, running one control call or some
// frames, and reading wheel torques, body motion, counters and sounds. Calling AndroidControl
// directly shows the decision by itself, while frame() adds the physics step and the car's own
// updates. Many tests use a floating car, so that gravity and drag don't blur the result. After
// OnEnableCar one step must pass before driving is measured, because that step places the centre
// of mass and does nothing else.
TEST(CarSpeed, RoundsHalvesToEvenAndIsNegativeInReverse) {
    const eng::vec3 fwd(0.f, 0.f, 1.f);
    struct Row {
        float kmhIn, expected;
    };
    // Dividing by 3.6 turns km/h into the units per second a velocity has. Halves go to the even
    // neighbour, so 2.5 gives 2 but 3.5 gives 4.
    for (const Row r : {Row{2.5f, 2.f}, Row{3.5f, 4.f}, Row{-10.f, -10.f}, Row{0.2f, 0.f}})
        EXPECT_EQ(CarController::SignedKmh(fwd * (r.kmhIn / 3.6f), fwd), r.expected) << r.kmhIn;
}

// Adds a car free of gravity and drag, and a way to measure the force on it from the velocity
// change over one step.
class CarTest : public VehicleTest {
  protected:
    /// A car whose body floats (no gravity, no drag) so one step's push shows as its velocity change.
    CarController* floatingCar(eng::vec3 euler = eng::vec3(0.f)) {
        CarController* c = makeCar();
        c->node()->setEuler(euler);
        c->m_rigidbody->setGravity(false);
        c->m_rigidbody->setDrag(0.f);
        frame();
        return c;
    }
    /// The push along the car's forward axis during the next step.
    float pushAlongForward(CarController* c) {
        const eng::vec3 v0 = c->m_rigidbody->velocity();
        frame();
        // Force is mass times speed change over time, with a mass of 1000 and a step of 0.02 s: a
        // gain of 0.08 reads as 0.08 * 1000 / 0.02 = 4000.
        return eng::dot(c->m_rigidbody->velocity() - v0, c->node()->fwd()) * 1000.f / 0.02f;
    }
};

TEST_F(CarTest, TheDrivingDecisionOfOneStep) {
    enum Held { None, Brake, Acc };
    struct Row {
        const char* what;
        float speed;
        Held held;
        float frontSpin = 0.f;
        float pitch = 0.f;
        int lastDirection = 0;
        bool tilt = false;
        float brakeTorque, motor, push;
    };
    // The brake button brakes while the car rolls forward but drives in reverse from rest or when
    // the car is not upright. The accelerator brakes a car that is rolling backwards, and gives no
    // motor torque while steering at 60 or above the top speed. A negative push acts against the
    // forward axis: -4000 when braking or coasting, -20000 over the top speed.
    const Row rows[] = {
        {"braking forward", 30.f, Brake, 0.f, 0.f, 0, false, 3000.f, 0.f, -4000.f},
        {"reverse from rest", 0.f, Brake, 0.f, 0.f, 0, false, 0.f, -1500.f, 0.f},
        {"spinning at rest", 0.f, None, 400.f, 0.f, 0, false, 3000.f, 0.f, 4000.f},
        {"accelerator in reverse", -10.f, Acc, 0.f, 0.f, 0, false, 3000.f, 0.f, 4000.f},
        {"not upright", 30.f, Brake, 0.f, 45.f, 0, false, 0.f, -1500.f, 0.f},
        {"coasting", 30.f, None, 0.f, 0.f, 0, false, 0.f, 0.f, -4000.f},
        {"steered above 50", 60.f, Acc, 0.f, 0.f, 1, false, 0.f, 0.f, 0.f},
        {"tilt in the dead zone", 60.f, Acc, 0.f, 0.f, 0, true, 0.f, 1500.f, 0.f},
        {"over the top speed", 101.f, Acc, 0.f, 0.f, 0, false, 0.f, 0.f, -20000.f},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        // The control type is global, so each row sets it rather than inheriting the previous
        // row's.
        GlobalInf::carCtrlType = r.tilt ? CARCTRLTYPE::GRAVITY : CARCTRLTYPE::BUTTON;
        CarController* c = floatingCar(eng::vec3(r.pitch, 0.f, 0.f));
        // The decision reads this field and not the body, which is standing still.
        c->currentSpeed = r.speed;
        c->brakeBtnPressFlag = r.held == Brake;
        c->accBtnPressFlag = r.held == Acc;
        c->directionFlag = r.lastDirection;
        // Spin on one front wheel is enough for the spinning row to brake.
        c->FrontLeftWheel->m_wheelAngularVelocity = r.frontSpin;
        c->AndroidControl();
        for (WheelColliderSource* w : {c->FrontLeftWheel.get(), c->FrontRightWheel.get(),
                                       c->BackLeftWheel.get(), c->BackRightWheel.get()})
            EXPECT_EQ(w->m_wheelBrakeTorque, r.brakeTorque);
        // The motor torque goes to the front wheels, whereas the brake torque above is the same on
        // all four.
        EXPECT_EQ(c->FrontLeftWheel->m_wheelMotorTorque, r.motor);
        EXPECT_EQ(c->FrontRightWheel->m_wheelMotorTorque, r.motor);
        EXPECT_EQ(c->BackLeftWheel->m_wheelMotorTorque, 0.f);
        // Measured last because it runs a frame, after which the torques might no longer be those
        // of the single call.
        EXPECT_NEAR(pushAlongForward(c), r.push, 1.f);
        // Each row gets a new car at the same place, so the old one has to be gone first.
        world().destroyNow(c->node());
    }
}

TEST_F(CarTest, TheSquealPlaysOncePerBrakingAndOnlyFromFiveKmh) {
    AudioController* audio = makeAudio();
    CarController* c = floatingCar();
    c->brakeBtnPressFlag = true;
    c->currentSpeed = 30.f;
    c->AndroidControl();
    EXPECT_TRUE(played(audio->audioBrake.get()));
    c->AndroidControl();
    EXPECT_FALSE(played(audio->audioBrake.get()));
    c->brakeBtnPressFlag = false;  // released: the next braking squeals again
    // The release is noticed by a control call; lowering and raising the flag between two calls
    // would go unseen.
    c->AndroidControl();
    c->brakeBtnPressFlag = true;
    c->AndroidControl();
    EXPECT_TRUE(played(audio->audioBrake.get()));

    CarController* slow = floatingCar();
    slow->brakeBtnPressFlag = true;
    // 4 km/h is under the limit of 5, so the car brakes silently and the front wheels are stopped
    // outright. The back wheel gets the same spin to show that it keeps it.
    slow->currentSpeed = 4.f;
    slow->FrontLeftWheel->m_wheelAngularVelocity = slow->FrontRightWheel->m_wheelAngularVelocity = 200.f;
    slow->BackLeftWheel->m_wheelAngularVelocity = 200.f;
    slow->AndroidControl();
    EXPECT_FALSE(played(audio->audioBrake.get()));
    EXPECT_EQ(slow->FrontLeftWheel->m_wheelAngularVelocity, 0.f);
    EXPECT_EQ(slow->FrontRightWheel->m_wheelAngularVelocity, 0.f);
    EXPECT_EQ(slow->BackLeftWheel->m_wheelAngularVelocity, 200.f);
}

TEST_F(CarTest, SpeedPercentClampsAndTheSteerLimitFallsWithSpeed) {
    floor();
    CarController* c = makeCar();
    c->OnEnableCar();
    frame();  // the first step places the centre of mass only
    struct Row {
        float kmh, percent, limit;
    };
    // The percentage is the speed over 100, held to 0..1, and the steer limit falls from 35 to 10
    // with it: at 50 km/h, 35 - 0.5 * 25 = 22.5. Reverse counts as 0 and keeps the full 35.
    for (const Row r : {Row{50.f, 0.5f, 22.5f}, Row{150.f, 1.f, 10.f}, Row{-20.f, 0.f, 35.f}}) {
        c->m_rigidbody->setVelocity(c->node()->fwd() * (r.kmh / 3.6f));
        frame();
        EXPECT_NEAR(c->speedPercent, r.percent, 0.02f) << r.kmh;
        EXPECT_NEAR(c->speedControlledMaxSteerAngle, r.limit, 0.5f) << r.kmh;
    }
}

TEST_F(CarTest, EnablingAndDisablingSetColliderDragAndWheels) {
    CarController* c = makeCar();
    eng::Body* b = c->m_rigidbody.get();
    EXPECT_FALSE(c->FrontLeftWheel->enabled());  // created as an uncontrolled car
    // Leftover spin and torque are planted here so that the reset done by OnEnableCar can be seen.
    c->FrontLeftWheel->m_wheelAngularVelocity = 300.f;
    c->FrontLeftWheel->m_wheelMotorTorque = 100.f;
    c->OnEnableCar();
    EXPECT_FLOAT_EQ(bodyBox(c)->centre().y, 0.65f);
    EXPECT_EQ(b->drag(), 0.f);
    EXPECT_FLOAT_EQ(b->angularDrag(), 0.05f);
    EXPECT_TRUE(c->FrontLeftWheel->enabled() && c->BackRightWheel->enabled());
    EXPECT_EQ(c->FrontLeftWheel->m_wheelAngularVelocity, 0.f);
    EXPECT_EQ(c->FrontLeftWheel->m_wheelMotorTorque, 0.f);
    EXPECT_TRUE(c->enableFlag);
    EXPECT_FALSE(c->AICarCtl->motor->enabled());
    EXPECT_TRUE(c->AICarCtl->enabled());  // the driver stays; only its motor is off

    // The first step after enabling sets only the centre of mass.
    const eng::vec3 before = c->node()->pos();
    // The accelerator is held during the first step, yet the motor torque stays 0 because that
    // step ends after placing the centre of mass.
    c->accBtnPressFlag = true;
    frame();
    EXPECT_NEAR(c->m_rigidbody->centreOfMass().y, -0.3f, 1e-5f);
    EXPECT_EQ(c->FrontLeftWheel->m_wheelMotorTorque, 0.f);
    EXPECT_TRUE(c->initFlag);
    (void)before;

    // Disabling lowers the collider box from 0.65 to 0.4 and raises both drags to 1, so a car
    // nobody drives loses its speed.
    c->OnDisableCar();
    EXPECT_FLOAT_EQ(bodyBox(c)->centre().y, 0.4f);
    EXPECT_EQ(b->drag(), 1.f);
    EXPECT_EQ(b->angularDrag(), 1.f);
    EXPECT_FALSE(c->FrontLeftWheel->enabled());
    EXPECT_FALSE(c->enableFlag);
}

TEST_F(CarTest, UpsideDownForOverASecondRightsTheCarKeepingItsYaw) {
    CarController* c = floatingCar(eng::vec3(0.f, 30.f, 180.f));
    // A kinematic body isn't moved by forces, so the car stays upside down until the recovery
    // itself changes its pose.
    c->m_rigidbody->setKinematic(true);
    const float y0 = c->node()->pos().y;
    // 49 frames here and the one floatingCar ran make the 50 steps; the next brings the time to
    // 1.02 s and rights the car.
    advance(0.98f);  // 50 steps upside down: 1.0 s is not yet over 1 s
    EXPECT_TRUE(ui->rolloverFlag);
    EXPECT_LT(c->node()->up().y, 0.f);
    frame();
    // The car is lifted by 1 as it is turned over, and its heading of 30 is kept.
    EXPECT_NEAR(c->node()->pos().y, y0 + 1.f, 1e-4f);
    EXPECT_NEAR(c->node()->up().y, 1.f, 1e-4f);
    EXPECT_NEAR(eng::heading(c->node()->fwd()), 30.f, 0.01f);
    frame();
    EXPECT_FALSE(ui->rolloverFlag);

    // Rolled by 85 degrees, the up axis still has y = cos 85 = 0.087. That is above zero, so the
    // car does not count as upside down and the timer stays at 0.
    CarController* side = floatingCar(eng::vec3(0.f, 0.f, 85.f));
    side->m_rigidbody->setKinematic(true);
    advance(2.f);
    EXPECT_EQ(side->countRolloverTime, 0.f);
    EXPECT_GT(side->node()->up().y, 0.f);
    EXPECT_LT(side->node()->up().y, 0.1f);
}

TEST_F(CarTest, DrivingAt36KmhFor50StepsAddsATenthOfAKilometreToEachCounter) {
    // The counters are global and keep what earlier driving added, so they start from zero here.
    GlobalInf::drivingDistance = GlobalInf::curDistance = GlobalInf::dailyDriveDis = 0.f;
    CarController* c = floatingCar();
    c->OnEnableCar();
    c->m_rigidbody->setDrag(0.f);
    frame();
    for (int i = 0; i < 50; ++i) {
        // The speed is set again before each frame so that the forces of the previous step can't
        // alter the distance.
        c->m_rigidbody->setVelocity(c->node()->fwd() * 10.f);
        c->FrontLeftWheel->setEnabled(false);
        frame();
    }
    // 36 km/h is 10 m/s; 50 steps of 0.02 s cover 10 m, which is 0.01 in kilometres.
    EXPECT_NEAR(GlobalInf::drivingDistance, 0.01f, 1e-5f);
    EXPECT_NEAR(GlobalInf::curDistance, 0.01f, 1e-5f);
    EXPECT_NEAR(GlobalInf::dailyDriveDis, 0.01f, 1e-5f);
}

TEST_F(CarTest, TheEnginePitchMovesHalfwayToItsTargetEveryThirdFrame) {
    AudioController* audio = makeAudio();
    CarController* c = makeCar();
    audio->audioEngine->setPitch(1.f);
    c->speedPercent = 0.f;
    frame();
    frame();
    EXPECT_FLOAT_EQ(audio->audioEngine->pitch(), 1.f);
    frame();
    // The first two frames leave the pitch alone. At a speed of 0 the target is 1/3, and halfway
    // from 1 is (1 + 1/3) / 2 = 0.6667.
    EXPECT_NEAR(audio->audioEngine->pitch(), 0.6667f, 1e-4f);
}

TEST_F(CarTest, FrictionValuesChangedAtRunTimeRebuildTheCurves) {
    CarController* c = makeCar();
    EXPECT_NEAR(c->FrontLeftWheel->m_forwardFriction->Evaluate(3.f), 4000.f, 0.01f);
    c->wheelForwardFriction = 5000;
    frame();
    // preWheelForwardFriction holds the value the curves were last built from; a difference from
    // wheelForwardFriction makes the next frame rebuild them.
    EXPECT_EQ(c->preWheelForwardFriction, 5000);
    EXPECT_NEAR(c->BackRightWheel->m_forwardFriction->Evaluate(3.f), 5000.f, 0.01f);
    // Further out the curve drops to four fifths of its value at 3: 0.8 * 5000 = 4000.
    EXPECT_NEAR(c->BackRightWheel->m_forwardFriction->Evaluate(10.f), 4000.f, 0.01f);
}

TEST_F(CarTest, WheelOperationsStopTheSpinAndSwitchTheRays) {
    CarController* c = makeCar();
    // The calls go through the base type, so they have to reach the car's own wheels from there.
    VechicleController* v = c;
    c->BackRightWheel->m_wheelAngularVelocity = 50.f;
    c->FrontLeftWheel->m_wheelMotorTorque = 20.f;
    v->ResetWheel();
    EXPECT_EQ(c->BackRightWheel->m_wheelAngularVelocity, 0.f);
    EXPECT_EQ(c->FrontLeftWheel->m_wheelMotorTorque, 0.f);
    v->EnableCarWheelRay();
    EXPECT_TRUE(c->FrontRightWheel->useRay && c->BackLeftWheel->useRay);
    v->OnDisableWheelRay();
    // Either ray still on would fail this, so both the front and the back wheel must have theirs
    // off.
    EXPECT_FALSE(c->FrontRightWheel->useRay || c->BackLeftWheel->useRay);
}

}  // namespace
}  // namespace city::test
