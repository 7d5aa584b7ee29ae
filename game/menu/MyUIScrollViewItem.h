#pragma once
// A marker on carousel items; it has no behaviour.
#include "engine/core/Comp.h"

namespace city {

class MyUIScrollViewItem : public eng::Comp {
    ENG_COMP(MyUIScrollViewItem, eng::Comp)
};

}  // namespace city
