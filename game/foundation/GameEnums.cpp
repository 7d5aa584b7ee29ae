/*
 * Scans the GAMEMODE name table in order and returns the first match's text.
 */
#include "game/foundation/GameEnums.h"

namespace city {

std::string gameModeName(GAMEMODE m) {
    for (const auto& [v, name] : eng::EnumTraits<GAMEMODE>::names())
        if (v == m) return name;
    return std::to_string(static_cast<int>(m));
}

}  // namespace city
