/*
 * Takes a container's size from the UI root, scales it by relativeSize and writes it to the widget
 * on the same node; without a widget or a root nothing changes.
 */
#include "engine/ui/SizeStretch.h"

#include "engine/core/Node.h"
#include "engine/ui/UiEnums.h"
#include "engine/ui/UiLayout.h"
#include "engine/ui/UiRoot.h"
#include "engine/ui/Widget.h"

namespace eng {

ENG_REGISTER(SizeStretch)

void SizeStretch::reflect(Reflect<SizeStretch>& r) {
    r.method("run", &SizeStretch::run)
        .field("container", &SizeStretch::container)
        .field("relativeSize", &SizeStretch::relativeSize)
        .field("style", &SizeStretch::style);
}

void SizeStretch::run() {
    Widget* w = node()->find<Widget>();
    const UiRoot* root = UiRoot::of(node());
    if (!w || !root) return;
    const vec2 size = containerRect(*root, container.get()).size() * relativeSize;
    // Each test excludes the opposite style, so Both passes the two of them. A 101 unit container
    // at 0.5 gives 50.5, stored as 50.
    if (style != StretchStyle::Vertical) w->setWidth(truncToInt(size.x));
    if (style != StretchStyle::Horizontal) w->setHeight(truncToInt(size.y));
}

}  // namespace eng
