#pragma once
// One row of the achievements page: three thresholds, the level-1 cash and level-2 gold, and its widgets.
#include <vector>

#include "engine/core/Comp.h"

namespace eng {
class SpriteWidget;
class TapListener;
class TextWidget;
}  // namespace eng

namespace city {

class AchievementItem : public eng::Comp {
    ENG_COMP(AchievementItem, eng::Comp)

  public:
    /// Thresholds of levels 1, 2 and 3.
    std::vector<int> level;
    int cashMoney = 0;
    int goldMoney = 0;
    eng::Ref<eng::TapListener> btn;
    eng::Ref<eng::SpriteWidget> valLine;
    /// The medal, tinted by the levels reached.
    eng::Ref<eng::SpriteWidget> golPic;
    eng::Ref<eng::TextWidget> percentLabel;
    eng::Ref<eng::TextWidget> detialLabel;
    eng::Ref<eng::Node> cashPic;
    eng::Ref<eng::Node> goldPic;
    eng::Ref<eng::Node> boxPic;
    eng::Ref<eng::TextWidget> cashNum;
    eng::Ref<eng::Node> wordRoot;
    eng::Ref<eng::TextWidget> titleLabel;
    eng::Ref<eng::TextWidget> detailWord;

    static void reflect(eng::Reflect<AchievementItem>& r);
};

}  // namespace city
