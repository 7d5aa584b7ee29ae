#pragma once
// Marks one outfit's entry in the clothes page's list.
#include "engine/core/Comp.h"

namespace city {

class ClothItem : public eng::Comp {
    ENG_COMP(ClothItem, eng::Comp)
};

}  // namespace city
