#pragma once
// The event listener of a control. Each event is an ordered Signal, so handlers can be replaced (set),
// appended (add) and removed one at a time (remove). Click and double-click handlers receive the control's
// node; press handlers also get true on press and false on release; drag handlers get the finger's move
// in pixels since the last frame.
#include "engine/core/Comp.h"
#include "engine/core/Signal.h"
#include "engine/math/Types.h"

namespace eng {

class TapListener : public Comp {
    ENG_COMP(TapListener, Comp)
  public:
    Signal<Node*> onClick;
    Signal<Node*> onDoubleClick;
    Signal<Node*, bool> onPress;
    Signal<Node*, vec2> onDrag;

    /// The listener on n, added when there is none; null for a null node.
    static TapListener* of(Node* n);

    static void reflect(Reflect<TapListener>& r);
};

}  // namespace eng
