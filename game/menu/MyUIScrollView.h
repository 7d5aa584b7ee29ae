#pragma once
// The store's three-slot carousel.
#include "engine/core/Comp.h"

namespace city {

class MyUIScrollView : public eng::Comp {
    ENG_COMP(MyUIScrollView, eng::Comp)

  public:
    static void reflect(eng::Reflect<MyUIScrollView>& r);
};

}  // namespace city
