#pragma once
// Names the widget a sprite fit would size; it changes nothing (the sprites keep their authored size).
#include "engine/core/Comp.h"
#include "engine/core/Ref.h"

namespace eng {
class Widget;
}

namespace city {

class MyVexuSpriteFit : public eng::Comp {
    ENG_COMP(MyVexuSpriteFit, eng::Comp)
  public:
    eng::Ref<eng::Widget> container;

    static void reflect(eng::Reflect<MyVexuSpriteFit>& r);
};

}  // namespace city
