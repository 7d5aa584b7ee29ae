#pragma once
// Drive state carried by road points of both road formats: straight on or turning at the next crossing.

#include "engine/core/Fields.h"

namespace city {

enum class drive_state { straight = 0, turn = 1 };

}  // namespace city
ENG_ENUM(city::drive_state, {city::drive_state::straight, "straight"}, {city::drive_state::turn, "turn"})
