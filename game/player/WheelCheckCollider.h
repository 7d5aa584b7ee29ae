#pragma once
// A trigger on a wheel that tracks the floor under it: the floor it touches and, while it touches two at
// once, which of them is nearer. A "changeStyle" trigger switches the tracking off and on and announces the
// switch. Only templates that carry it use it; the game's own wheels find their ground themselves.
#include "engine/core/Comp.h"
#include "engine/core/Ref.h"
#include "engine/core/Signal.h"

namespace city {

class WheelCheckCollider : public eng::Comp {
    ENG_COMP(WheelCheckCollider, eng::Comp)
  public:
    bool isGrounded = false;
    eng::Ref<eng::Node> floorTra;          ///< the floor in use
    eng::Ref<eng::Node> tempFloorTra;      ///< a second floor touched at the same time
    eng::Ref<eng::Node> tempTra;           ///< swap space
    bool towFloorFlag = false;             ///< two floors touched
    eng::Signal<bool> onChangeCheckStyle;  ///< raised with the negation of the new enableFlag
    bool enableFlag = true;
    float floorDis = 0.f, tempFloorDis = 0.f;  ///< heights above the two floors

    static void reflect(eng::Reflect<WheelCheckCollider>& r);
    void onTriggerBegin(const eng::TriggerHit& hit) override;
    void onTriggerEnd(const eng::TriggerHit& hit) override;
    /// With two floors: the nearer one becomes the floor in use.
    void onFrame() override;
};

}  // namespace city
