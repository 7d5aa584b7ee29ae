#pragma once
// One line of the daily task page: its bar, title, progress and claim button.
#include "engine/core/Comp.h"

namespace eng {
class PushButton;
class SpriteWidget;
class TapListener;
class TextWidget;
}  // namespace eng

namespace city {

class DailyTaskItem : public eng::Comp {
    ENG_COMP(DailyTaskItem, eng::Comp)

  public:
    eng::Ref<eng::SpriteWidget> lineSprite;
    eng::Ref<eng::TextWidget> titleLabel;
    eng::Ref<eng::TextWidget> valLabel;
    eng::Ref<eng::PushButton> claimBtn;
    eng::Ref<eng::TextWidget> btnLabel;
    eng::Ref<eng::TapListener> claimBtnListener;
    int taskIndex = 0;

    static void reflect(eng::Reflect<DailyTaskItem>& r);
};

}  // namespace city
