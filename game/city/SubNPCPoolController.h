#pragma once
// A scene marker with no behaviour.
#include "engine/core/Comp.h"

namespace city {

class SubNPCPoolController : public eng::Comp {
    ENG_COMP(SubNPCPoolController, eng::Comp)
};

}  // namespace city
