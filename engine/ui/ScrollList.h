#pragma once
// A list whose content node slides along one axis under a clipping panel. Drags on the list or on any
// control inside it scroll it; on release it coasts (momentum decaying 9/s) and springs back into bounds.
// centreOn(child) springs (8/s) until the child sits at the panel's centre. Everything runs on real time.
#include "engine/core/Comp.h"
#include "engine/core/Ref.h"
#include "engine/math/Types.h"

namespace eng {

class ClipPanel;
struct TouchRecord;

enum class ScrollAxis { Horizontal, Vertical };

class ScrollList : public Comp {
    ENG_COMP(ScrollList, Comp)
  public:
    static constexpr float kMomentumDecay = 9.f;
    static constexpr float kSpringRate = 8.f;

    ScrollAxis axis = ScrollAxis::Horizontal;
    /// The moving node; none: the first child of this node.
    Ref<Node> content;

    /// From the router: a finger pressed or released something inside the list.
    void dragPress(bool on, const TouchRecord& r);
    /// From the router: that finger moved by delta pixels.
    void dragMove(vec2 deltaPx, const TouchRecord& r);
    /// Springs until child sits at the panel centre; false when child is not a child of the content.
    bool centreOn(Node* child);
    /// The child being centred (or last centred), or null.
    Node* centreTarget() const { return centreTarget_.get(); }
    bool dragging() const { return dragFinger_ >= 0; }
    float velocity() const { return velocity_; }
    /// Content position along the axis.
    float offset() const;

    /// The moving node, or null.
    Node* contentNode() const;
    /// Signed distance along the axis from the list's centre to an entry.
    float offsetFromCentre(Node* child) const;

    void onDisabled() override;
    void onFrame() override;

    static void reflect(Reflect<ScrollList>& r);

  private:
    ClipPanel* clipPanel() const;
    void moveBy(float d);
    /// Shift that brings the content back into the panel (0 when it is in bounds).
    float boundsShift() const;
    /// The point (in this node's local units) the list centres children on.
    vec2 centrePoint() const;

    int dragFinger_ = -1;
    bool dragged_ = false;  // the finger moved the list since its press
    float velocity_ = 0.f;
    Ref<Node> centreTarget_;
    bool centring_ = false;
};

}  // namespace eng
