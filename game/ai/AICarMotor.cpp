#include "game/ai/AICarMotor.h"

#include "engine/core/Fields.h"

namespace city {

ENG_REGISTER(AICarMotor)

void AICarMotor::reflect(eng::Reflect<AICarMotor>& r) {
    r.field("maxForce", &AICarMotor::maxForce);
}

void AICarMotor::onStep() {
    // placeholder: pushes the body along the driver's moveDirection at its speed.
}

}  // namespace city
