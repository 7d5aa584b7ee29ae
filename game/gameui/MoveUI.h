#pragma once
// A slide transition whose end points were authored on the 800-wide screen: fitted to the real one when
// created, and replayed from its start each time the object is shown.
#include "engine/core/Comp.h"
#include "engine/core/Ref.h"
#include "engine/math/Types.h"

namespace eng {
class ClipPanel;
class TweenPos;
}  // namespace eng

namespace city {

class MoveUI : public eng::Comp {
    ENG_COMP(MoveUI, eng::Comp)
  public:
    static constexpr float kDefaultDuration = 0.3f;

    eng::vec3 startPos{0.f};
    eng::vec3 targetPos{0.f};
    float duration = kDefaultDuration;
    /// The position transition on the same object.
    eng::Ref<eng::TweenPos> tPos;
    /// Authored, not read.
    eng::Ref<eng::ClipPanel> pan;

    static void reflect(eng::Reflect<MoveUI>& r);
    void onCreate() override;
    void onEnabled() override;
};

}  // namespace city
