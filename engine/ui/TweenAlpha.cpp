/*
 * Blends linearly between the two alphas and hands the result to the node's widget, or to its
 * panel when there is no widget; with neither, nothing is set.
 */
#include "engine/ui/TweenAlpha.h"

#include "engine/core/Fields.h"
#include "engine/core/Node.h"
#include "engine/math/Math.h"
#include "engine/ui/ClipPanel.h"
#include "engine/ui/Widget.h"

namespace eng {

ENG_REGISTER(TweenAlpha)

void TweenAlpha::reflect(Reflect<TweenAlpha>& r) {
    r.field("from", &TweenAlpha::from).field("to", &TweenAlpha::to);
}

void TweenAlpha::apply(float e) {
    const float a = from + (to - from) * e;
    if (Widget* w = widget())
        w->setAlpha(a);
    else if (ClipPanel* p = panel())
        p->setAlpha(a);
}

}  // namespace eng
