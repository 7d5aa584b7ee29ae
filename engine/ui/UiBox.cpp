/*
 * Sizes a control's hit rectangle from its widget and supplies the depth at which the box competes
 * for touches.
 */
#include "engine/ui/UiBox.h"

#include <algorithm>
#include <climits>

#include "engine/core/Fields.h"
#include "engine/core/Node.h"
#include "engine/ui/Widget.h"

namespace eng {

ENG_REGISTER(UiBox)

void UiBox::reflect(Reflect<UiBox>& r) {
    r.field("centre", &UiBox::centre_).field("size", &UiBox::size_);
}

bool UiBox::fitToWidget() {
    const Widget* w = node()->find<Widget>();
    if (!w) return false;
    const UiRect r = w->localRect();
    centre_ = r.centre();
    size_ = r.size();
    return true;
}

int UiBox::hitDepth() const {
    if (const Widget* w = node()->find<Widget>()) return w->depth();
    // INT_MIN stands for no widget found and becomes 0; a highest depth of -5 below the node is
    // still returned as -5.
    int best = INT_MIN;
    for (const Widget* w : node()->findAllBelow<Widget>()) best = std::max(best, w->depth());
    return best == INT_MIN ? 0 : best;
}

}  // namespace eng
