#pragma once
// The pack pager of the store.
#include "engine/core/Comp.h"

namespace city {

class MyPackPageScrollView : public eng::Comp {
    ENG_COMP(MyPackPageScrollView, eng::Comp)

  public:
    /// The pack shown.
    int curIndex = 0;

    static void reflect(eng::Reflect<MyPackPageScrollView>& r);
};

}  // namespace city
