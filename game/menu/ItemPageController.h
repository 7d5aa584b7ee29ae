#pragma once
// One page object of a store carousel: the item shown on it. The gun and vehicle pages fill it.
#include "engine/core/Comp.h"

namespace city {

class ItemPageController : public eng::Comp {
    ENG_COMP(ItemPageController, eng::Comp)

  public:
    /// The item index last put on this page (-1 before the first fill).
    int itemIndex = -1;
};

}  // namespace city
