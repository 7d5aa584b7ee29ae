/*
 * Blends the node's local scale linearly; e is not clamped here, so a value above 1 goes past the
 * end scale.
 */
#include "engine/ui/TweenScale.h"

#include "engine/core/Fields.h"
#include "engine/core/Node.h"
#include "engine/math/Math.h"
#include "engine/ui/ClipPanel.h"
#include "engine/ui/Widget.h"

namespace eng {

ENG_REGISTER(TweenScale)

void TweenScale::reflect(Reflect<TweenScale>& r) {
    r.field("from", &TweenScale::from).field("to", &TweenScale::to);
}

void TweenScale::apply(float e) {
    node()->setLocalScale(from + (to - from) * e);
}

}  // namespace eng
