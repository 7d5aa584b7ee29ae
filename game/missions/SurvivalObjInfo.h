#pragma once
// Marks an object as part of a survival arena. No fields, no behaviour.
#include "engine/core/Comp.h"

namespace city {

class SurvivalObjInfo : public eng::Comp {
    ENG_COMP(SurvivalObjInfo, eng::Comp)
};

}  // namespace city
