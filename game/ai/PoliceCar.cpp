#include "game/ai/PoliceCar.h"

namespace city {

ENG_REGISTER(PoliceCar)

void PoliceCar::ChaseDone() {
    // placeholder: the chase, and the officer taken from the NPC pool (who then carries this car's place in
    // the police car count).
    chaseDoneFlag = true;
}

}  // namespace city
