/*
 * Blends the four colour channels linearly and writes the result to the node's widget; without a
 * widget nothing happens, as there is no panel fallback.
 */
#include "engine/ui/TweenColour.h"

#include "engine/core/Fields.h"
#include "engine/core/Node.h"
#include "engine/math/Math.h"
#include "engine/ui/ClipPanel.h"
#include "engine/ui/Widget.h"

namespace eng {

ENG_REGISTER(TweenColour)

void TweenColour::reflect(Reflect<TweenColour>& r) {
    r.field("from", &TweenColour::from).field("to", &TweenColour::to);
}

void TweenColour::apply(float e) {
    if (Widget* w = widget()) w->setColour(from + (to - from) * e);
}

}  // namespace eng
