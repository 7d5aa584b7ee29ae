#pragma once
// The death screen's widgets: OK, the menu button and the run's distance, time and kills. The HUD drives
// it; its hearts label comes with the missions.
#include "engine/core/Comp.h"
#include "engine/core/Ref.h"

namespace eng {
class TapListener;
class TextWidget;
}  // namespace eng

namespace city {

class DeadUIControllor : public eng::Comp {
    ENG_COMP(DeadUIControllor, eng::Comp)
  public:
    eng::Ref<eng::TapListener> okBtn, backMenuBtn;
    eng::Ref<eng::Node> disAppearHart;  ///< the heart that flies off; hidden when the screen opens
    eng::Ref<eng::TextWidget> driveLabel, timeLabel, killLabel;

    static void reflect(eng::Reflect<DeadUIControllor>& r);
};

}  // namespace city
