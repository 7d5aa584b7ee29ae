#pragma once
// One page object of a store carousel: the item shown on it, its picture, the equipped stamp and the lock.
// It has no behaviour of its own; the gun and vehicle pages fill it.
#include "engine/core/Comp.h"

namespace eng {
class SpriteWidget;
}

namespace city {

class MyUIScrollView;
class VexuAnimaTool;

class ItemPageController : public eng::Comp {
    ENG_COMP(ItemPageController, eng::Comp)

  public:
    /// The item index last put on this page (-1 before the first fill).
    int index = -1;
    eng::Ref<MyUIScrollView> myUIScrollView;
    eng::Ref<eng::SpriteWidget> itemPic;
    /// The "EQUIPPED" stamp and its animation.
    eng::Ref<VexuAnimaTool> animaObj;
    eng::Ref<eng::SpriteWidget> lockPic;

    static void reflect(eng::Reflect<ItemPageController>& r);
};

}  // namespace city
