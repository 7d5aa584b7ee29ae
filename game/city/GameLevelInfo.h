#pragma once
// A scene marker with no behaviour.
#include "engine/core/Comp.h"

namespace city {

class GameLevelInfo : public eng::Comp {
    ENG_COMP(GameLevelInfo, eng::Comp)
};

}  // namespace city
