#pragma once
// The checks of the city's HUD tree: what the HUD and its task board index must be there, so a gap is a
// bake error naming the object and the field rather than a step the game skips.
#include <string>
#include <vector>

#include "authoring/bake/CityValidator.h"

namespace city::bake {

class HudChecks {
  public:
    /// Three wanted stars, at least one locate label with its distance text, the
    /// pre-start count's fades and pulses of one length, and a sprite on each kit button.
    static void Tree(const CityCheckInput& in, std::vector<std::string>& errors);
};

}  // namespace city::bake
