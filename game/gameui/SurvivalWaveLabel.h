#pragma once
// The survival mode's centred wave text: rises and hides after a second.
#include <string>

#include "engine/core/Comp.h"
#include "engine/core/Ref.h"

namespace eng {
class TextWidget;
class TweenColour;
class TweenPos;
}  // namespace eng

namespace city {

class SurvivalWaveLabel : public eng::Comp {
    ENG_COMP(SurvivalWaveLabel, eng::Comp)
  public:
    static constexpr float kShowTime = 1.f;

    eng::Ref<eng::TweenPos> tweenPos;
    eng::Ref<eng::TweenColour> tweenCol;
    eng::Ref<eng::TextWidget> label;

    void Reset(const std::string& val);
    void DelayDisable();

    static void reflect(eng::Reflect<SurvivalWaveLabel>& r);
};

}  // namespace city
