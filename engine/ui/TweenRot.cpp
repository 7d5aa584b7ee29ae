/*
 * Blends each Euler component linearly without wrapping, so a turn from 350 to 10 degrees goes
 * back through 180.
 */
#include "engine/ui/TweenRot.h"

#include "engine/core/Fields.h"
#include "engine/core/Node.h"
#include "engine/math/Math.h"
#include "engine/ui/ClipPanel.h"
#include "engine/ui/Widget.h"

namespace eng {

ENG_REGISTER(TweenRot)

void TweenRot::reflect(Reflect<TweenRot>& r) {
    r.field("from", &TweenRot::from).field("to", &TweenRot::to);
}

void TweenRot::apply(float e) {
    node()->setLocalEuler(from + (to - from) * e);
}

}  // namespace eng
