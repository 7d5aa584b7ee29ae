#pragma once
// A pager page record: a name, a count and three buy buttons.
#include "game/menu/MyUIScrollViewPageRoot.h"

namespace eng {
class TapListener;
class TextWidget;
}  // namespace eng

namespace city {

class ItemPage : public MyUIScrollViewPageRoot {
    ENG_COMP(ItemPage, MyUIScrollViewPageRoot)

  public:
    eng::Ref<eng::TextWidget> itemNameLabel;
    eng::Ref<eng::TextWidget> itemNumLabel;
    eng::Ref<eng::TapListener> buyOneBtn;
    eng::Ref<eng::TapListener> buyTwoBtn;
    eng::Ref<eng::TapListener> buyThreeBtn;

    static void reflect(eng::Reflect<ItemPage>& r);
};

}  // namespace city
