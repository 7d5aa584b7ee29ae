#pragma once
// The base of the pager's pages.
#include "engine/core/Comp.h"

namespace city {

class MyUIScrollViewPageRoot : public eng::Comp {
    ENG_COMP(MyUIScrollViewPageRoot, eng::Comp)
};

}  // namespace city
