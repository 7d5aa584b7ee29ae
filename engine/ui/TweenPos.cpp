/*
 * Places the node on the straight line between two local positions: e = 0 gives from, e = 1 gives
 * to.
 */
#include "engine/ui/TweenPos.h"

#include "engine/core/Fields.h"
#include "engine/core/Node.h"
#include "engine/math/Math.h"
#include "engine/ui/ClipPanel.h"
#include "engine/ui/Widget.h"

namespace eng {

ENG_REGISTER(TweenPos)

void TweenPos::reflect(Reflect<TweenPos>& r) {
    r.field("from", &TweenPos::from).field("to", &TweenPos::to);
}

void TweenPos::apply(float e) {
    node()->setLocalPos(from + (to - from) * e);
}

}  // namespace eng
