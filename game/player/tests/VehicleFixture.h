#pragma once
// Vehicles built in a few lines: a sedan-sized car and a motorbike on raycast wheels, with a floor to stand
// on, the HUD and the audio controller that record what the vehicles tell them.
#include "engine/audio/Voice.h"
#include "engine/math/Curve.h"
#include "game/ai/AICarMotor.h"
#include "game/ai/AIsystem_script.h"
#include "game/foundation/AudioController.h"
#include "game/player/CarController.h"
#include "game/player/PlayerMotorController.h"
#include "game/player/WheelColliderSource.h"
#include "game/player/tests/PlayerFixture.h"

namespace city::test {

class VehicleTest : public PlayerTest {
  protected:
    void SetUp() override {
        PlayerTest::SetUp();
        GlobalInf::carCtrlType = CARCTRLTYPE::BUTTON;
        ui = make<GameUIController>("HUD");
    }

    /// A wheel of the given radius at localPos under parent, its mount a sibling.
    WheelColliderSource* makeWheel(eng::Node* parent, eng::vec3 localPos, float radius = 0.4f);
    /// A 1000-unit car at pos facing +z: wheels 0.35 at (±0.75, 0.35, ±1.3), body box 1.8 × 0.8 × 4.4,
    /// maxSpeed 100, torque 1500, brake torque 3000, reverse 30, frictions 4000 / 6000.
    CarController* makeCar(eng::vec3 pos = eng::vec3(0.f));
    /// A 250-unit motorbike at pos facing +z, wheels 0.33 in pairs 0.2 apart at z ±0.7.
    PlayerMotorController* makeBike(eng::vec3 pos = eng::vec3(0.f));
    /// A static floor box whose top is at y = 0.
    eng::Node* floor();
    /// An audio controller whose engine, brake, hit and explosion sources are real voices.
    AudioController* makeAudio();
    /// True when the voice plays; stops it so the next play shows again.
    static bool played(eng::Voice* v);
    /// The car's body box.
    static eng::BoxShape* bodyBox(VechicleController* v);

    GameUIController* ui = nullptr;
};

}  // namespace city::test
