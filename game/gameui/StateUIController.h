#pragma once
// The guided-progress label: a background sprite and its text, filled and sized by the guidance.
#include "engine/core/Comp.h"
#include "engine/core/Ref.h"

namespace eng {
class SpriteWidget;
class TextWidget;
}  // namespace eng

namespace city {

class StateUIController : public eng::Comp {
    ENG_COMP(StateUIController, eng::Comp)
  public:
    eng::Ref<eng::SpriteWidget> backPic;
    eng::Ref<eng::TextWidget> label;

    static void reflect(eng::Reflect<StateUIController>& r);
};

}  // namespace city
