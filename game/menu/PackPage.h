#pragma once
// One pack offer of the pack pager; its values are authoring data read by the pack page.
#include <vector>

#include "game/foundation/GameEnums.h"
#include "game/menu/MyUIScrollViewPageRoot.h"

namespace eng {
class TapListener;
class TextWidget;
class SpriteWidget;
}  // namespace eng

namespace city {

class PackPage : public MyUIScrollViewPageRoot {
    ENG_COMP(PackPage, MyUIScrollViewPageRoot)

  public:
    eng::Ref<eng::TapListener> buyBtn;
    std::vector<ITEMTYPE> type;
    std::vector<int> itemIndex;
    std::vector<int> itemNum;
    bool isGoldFlag = false;
    int prise = 0;
    int salePrise = 0;
    int normalPrise = 0;
    eng::Ref<eng::SpriteWidget> salePic;
    eng::Ref<eng::SpriteWidget> normalPic;
    eng::Ref<eng::TextWidget> priseLabel;
    eng::Ref<eng::TextWidget> saleLimiteTime;

    static void reflect(eng::Reflect<PackPage>& r);
};

}  // namespace city
