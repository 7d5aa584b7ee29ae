#include "game/player/CarController.h"

namespace city {

ENG_REGISTER(CarController)

void CarController::OnEnableCar() {
    // placeholder: hands the car to the player's control (wheel physics on, AI motor off).
    enableFlag = true;
}

void CarController::OnDisableCar() {
    // placeholder: takes the car out of the player's control.
    enableFlag = false;
}

}  // namespace city
