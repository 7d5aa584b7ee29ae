#pragma once
// The floating pick-up text: rises from a world point (or the centre) and hides after a second.
#include <string>
#include <vector>

#include "engine/core/Comp.h"
#include "engine/core/Ref.h"
#include "engine/math/Types.h"
#include "game/foundation/GameEnums.h"

namespace eng {
class TextWidget;
class TweenColour;
class TweenPos;
}  // namespace eng

namespace city {

class PickLabelController : public eng::Comp {
    ENG_COMP(PickLabelController, eng::Comp)
  public:
    static constexpr float kShowTime = 1.f;
    /// The label's art is offset: its x is taken 400 left of the centred mapping.
    static constexpr float kPickOffsetX = 400.f;

    eng::Ref<eng::TweenPos> tweenPos;
    eng::Ref<eng::TweenColour> tweenCol;
    std::vector<std::string> carName, handGunName, machineGunName;
    eng::Ref<eng::TextWidget> label;

    /// A pick-up's text rising from a world point.
    void Reset(ITEMTYPE type, int num, eng::vec3 pos);
    /// The text already set, rising from a world point.
    void Reset(eng::vec3 pos);
    /// A centred text.
    void Reset(const std::string& val);
    void DelayDisable();

    static void reflect(eng::Reflect<PickLabelController>& r);

  private:
    void Rise(eng::vec3 from, eng::vec3 to);
};

}  // namespace city
