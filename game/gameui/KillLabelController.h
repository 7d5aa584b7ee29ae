#pragma once
// The floating kill number over a dying person in a counting mission.
#include "engine/core/Comp.h"
#include "engine/core/Ref.h"
#include "engine/math/Types.h"

namespace eng {
class TextWidget;
class TweenAlpha;
class TweenScale;
class View;
}  // namespace eng

namespace city {

class KillLabelController : public eng::Comp {
    ENG_COMP(KillLabelController, eng::Comp)
  public:
    eng::Ref<eng::TweenScale> tweenScale;
    eng::Ref<eng::TweenAlpha> tweenAlph;
    eng::Ref<eng::TextWidget> label;

    /// Shows num over a world point.
    void Reset(int num, eng::vec3 pos);
    void DelayDisable();

    static void reflect(eng::Reflect<KillLabelController>& r);
};

}  // namespace city
