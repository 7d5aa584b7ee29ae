#pragma once
// The task box a start label opens: the mission's name and stars and its OK. Written here as far as the
// HUD's mission entry needs it; the box's own filling comes with the missions.
#include <vector>

#include "engine/core/Comp.h"
#include "engine/core/Ref.h"

namespace eng {
class TapListener;
class TextWidget;
class UiBox;
}  // namespace eng

namespace city {

class TaskBoxUIController : public eng::Comp {
    ENG_COMP(TaskBoxUIController, eng::Comp)
  public:
    eng::Ref<eng::TextWidget> taskModeLabel;
    std::vector<eng::Ref<eng::Node>> starList, emptyStarList;
    eng::Ref<eng::TapListener> okBtn;
    eng::Ref<eng::UiBox> okUIBtn;  ///< the OK's hit box: off while the entry is under way

    /// Switches the OK's hit box on / off.
    void OnEnableOKBtn();
    void OnDisableOKBtn();
    /// True while the OK answers (no hit box counts as answering).
    bool OKEnabled() const;

    static void reflect(eng::Reflect<TaskBoxUIController>& r);
};

}  // namespace city
