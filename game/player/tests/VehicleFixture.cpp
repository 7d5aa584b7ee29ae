/*
 * Builds vehicles and an audio controller by hand for the tests, with no prefab or scene file.
 * Both vehicle builders follow one order: the root is switched off, the components are added and
 * wired, and the root is switched on last, so that nothing becomes active while its references are
 * still null. They share the wheel builder, whose wheels hang directly under the vehicle's root.
 * The audio builder gives the controller real voices, which a test reads and resets through the
 * played check.
 */
#include "game/player/tests/VehicleFixture.h"

#include "engine/audio/Audio.h"
#include "engine/audio/Sound.h"
#include "engine/physics/Body.h"
#include "engine/physics/BoxShape.h"
#include "engine/physics/SphereShape.h"
#include "game/player/HealthController.h"

namespace city::test {

WheelColliderSource* VehicleTest::makeWheel(eng::Node* parent, eng::vec3 localPos, float radius) {
    // The mount gets no position and stays at the parent's origin; only the wheel node is placed
    // at localPos.
    eng::Node* mount = world().create("Mount", parent);
    eng::Node* n = world().create("Wheel", parent);
    n->setLocalPos(localPos);
    auto* s = n->add<eng::SphereShape>();
    // The sphere is there for the wheel component to refer to. Enabled, it would collide with the
    // floor itself, beside the wheel's own raycast.
    s->setEnabled(false);
    auto* w = n->add<WheelColliderSource>();
    w->m_dummyWheel = mount;
    w->m_collider = s;
    w->setWheelRadius(radius);
    w->setCenter(eng::vec3(0.f));
    return w;
}

AudioController* VehicleTest::makeAudio() {
    // The module is added without a check for an existing one, so call this once per test.
    engine->addModule(std::make_unique<eng::Audio>());
    GlobalInf::soundFlag = true;
    eng::Node* root = world().create("Audio");
    auto* ac = root->add<AudioController>();
    auto voice = [&](const char* name, bool loop) {
        eng::Voice* v = world().create(name, root)->add<eng::Voice>();
        // The sound is kRate samples of a constant 0.1, long enough for a voice that does not loop
        // to be still playing when a test looks a frame or so later.
        v->setSound(eng::Sound::fromSamples(std::vector<float>(eng::Sound::kRate, 0.1f)));
        v->setLoop(loop);
        return v;
    };
    ac->audioEngine = voice("engine", true);
    ac->audioBrake = voice("brake", false);
    ac->audioCarHitCar = voice("hitCar", false);
    ac->audioCarHitWall = voice("hitWall", false);
    ac->audioExplode = voice("explode", false);
    // Called by hand because the voices are assigned only after the component was added; this way
    // it runs with all of them in place.
    ac->onCreate();
    return ac;
}

bool VehicleTest::played(eng::Voice* v) {
    // Read before the stop, which would otherwise wipe out the answer. A null voice counts as not
    // played.
    const bool p = v && v->isPlaying();
    if (v) v->stop();
    return p;
}

eng::BoxShape* VehicleTest::bodyBox(VechicleController* v) {
    // Gives null for a vehicle without a body node, so a test should check the result before using
    // it.
    return v->body ? v->body->find<eng::BoxShape>() : nullptr;
}

eng::Node* VehicleTest::floor() {
    // The floor reaches 200 units from the origin along x and z; a vehicle driven farther than
    // that runs off it.
    return box("Floor", eng::vec3(0.f, -0.5f, 0.f), "Floor", eng::vec3(400.f, 1.f, 400.f));
}

CarController* VehicleTest::makeCar(eng::vec3 pos) {
    eng::Node* root = world().create("Car");
    root->setOwnActive(false);
    root->setPos(pos);
    root->setLayer(std::string_view("Car"));
    root->add<eng::Body>()->setMass(1000.f);
    eng::Node* bodyNode = world().create("Body", root);
    bodyNode->setLayer(std::string_view("Car"));
    bodyNode->add<eng::BoxShape>()->setSize(eng::vec3(1.8f, 0.8f, 4.4f));
    auto* health = root->add<HealthController>();
    // Maximum and current health are set together, so the car starts undamaged.
    health->maxHealthVal = health->healthVal = 600.f;
    auto* motor = root->add<AICarMotor>();
    auto* ai = root->add<AIsystem_script>();
    ai->motor = motor;
    auto* car = root->add<CarController>();
    car->body = bodyNode;
    car->carHealth = health;
    car->AICarCtl = ai;
    car->camLookTra = world().create("CamLook", root);
    car->getOnPoint = world().create("GetOnPoint", root);
    car->defaultGetOnPoint = world().create("DefaultGetOnPoint", root);
    // The point lies on the left, 0.3 outside the body box, whose half width is 0.9. It starts
    // equal to the default point, so a change to it shows as a difference between the two.
    car->getOnPoint->setLocalPos(eng::vec3(-1.2f, 0.f, 0.3f));
    car->defaultGetOnPoint->setLocalPos(eng::vec3(-1.2f, 0.f, 0.3f));
    car->maxSpeed = 100.f;
    car->maxTorque = 1500.f;
    car->maxBrakeTorque = 3000.f;
    car->maxBackwardSpeed = 30.f;
    car->wheelForwardFriction = 4000;
    car->wheelSidewaysFriction = 6000;
    car->centerOfMassY = -0.3f;
    // A straight line from (-1, -1) to (1, 1) returns its input, 0.5 for 0.5, so the curve adds no
    // shaping of its own to the numbers a test expects.
    car->rotateCurve = eng::Curve::linear(-1.f, -1.f, 1.f, 1.f);
    car->gravityCurve = eng::Curve::linear(-1.f, -1.f, 1.f, 1.f);
    car->camCurve = eng::Curve::easeInOut(0.f, 0.f, 1.f, 1.f);
    // The wheel centre stands one radius above the root, 0.35 - 0.35 = 0, so a car placed at y = 0
    // has its wheels just touching the top of the floor.
    car->FrontLeftWheel = makeWheel(root, eng::vec3(-0.75f, 0.35f, 1.3f), 0.35f);
    car->FrontRightWheel = makeWheel(root, eng::vec3(0.75f, 0.35f, 1.3f), 0.35f);
    car->BackLeftWheel = makeWheel(root, eng::vec3(-0.75f, 0.35f, -1.3f), 0.35f);
    car->BackRightWheel = makeWheel(root, eng::vec3(0.75f, 0.35f, -1.3f), 0.35f);
    // These are the nodes of the wheels made above, so they can be taken only after makeWheel has
    // run.
    car->FrontLeft = car->FrontLeftWheel->node();
    car->FrontRight = car->FrontRightWheel->node();
    car->BackLeft = car->BackLeftWheel->node();
    car->BackRight = car->BackRightWheel->node();
    root->setOwnActive(true);
    return car;
}

PlayerMotorController* VehicleTest::makeBike(eng::vec3 pos) {
    eng::Node* root = world().create("Bike");
    root->setOwnActive(false);
    root->setPos(pos);
    root->setLayer(std::string_view("Car"));
    root->add<eng::Body>()->setMass(250.f);
    eng::Node* bodyNode = world().create("Body", root);
    bodyNode->setLayer(std::string_view("Car"));
    bodyNode->add<eng::BoxShape>()->setSize(eng::vec3(0.5f, 1.1f, 2.0f));
    auto* ai = root->add<AIsystem_script>();
    ai->CARINDEX = 5;
    auto* bike = root->add<PlayerMotorController>();
    // The bike is marked as one in two places, the flag and the type, and both must agree.
    bike->motorFlag = true;
    bike->carType = CARTYPE::MOTOR;
    bike->body = bodyNode;
    bike->AICarCtl = ai;
    bike->maxSpeed = 130.f;
    bike->gravityCurve = eng::Curve::linear(-1.f, -1.f, 1.f, 1.f);
    bike->camCurve = eng::Curve::easeInOut(0.f, 0.f, 1.f, 1.f);
    bike->camLookTra = world().create("CamLook", root);
    bike->getOnPoint = world().create("GetOnPoint", root);
    // Each axle has two wheels 0.2 apart, which gives the bike a narrow base to stand on, while a
    // single node per axle serves as the visible wheel.
    bike->frontLeftWheel = makeWheel(root, eng::vec3(-0.1f, 0.33f, 0.7f), 0.33f);
    bike->frontRightWheel = makeWheel(root, eng::vec3(0.1f, 0.33f, 0.7f), 0.33f);
    bike->backLeftWheel = makeWheel(root, eng::vec3(-0.1f, 0.33f, -0.7f), 0.33f);
    bike->backRightWheel = makeWheel(root, eng::vec3(0.1f, 0.33f, -0.7f), 0.33f);
    bike->frontWheelTrans = world().create("FrontWheel", root);
    bike->backWheelTrans = world().create("BackWheel", root);
    bike->frontWheelMeshDummyPos = world().create("FrontDummy", root);
    bike->backWheelMeshDummyPos = world().create("BackDummy", root);
    // The dummy sits midway between the two wheels of its axle: x is (-0.1 + 0.1) / 2 = 0, at the
    // same height and z. Move it along with them.
    bike->frontWheelMeshDummyPos->setLocalPos(eng::vec3(0.f, 0.33f, 0.7f));
    bike->backWheelMeshDummyPos->setLocalPos(eng::vec3(0.f, 0.33f, -0.7f));
    root->setOwnActive(true);
    return bike;
}

}  // namespace city::test
