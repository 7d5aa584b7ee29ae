/*
 * Works out a point of a container's rectangle and moves the node there through placeAtUi, all in
 * the space of the UI root above the node.
 */
#include "engine/ui/ScreenAnchor.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/ui/UiEnums.h"
#include "engine/ui/UiLayout.h"
#include "engine/ui/UiRoot.h"
#include "engine/ui/Widget.h"

namespace eng {

ENG_REGISTER(ScreenAnchor)

void ScreenAnchor::reflect(Reflect<ScreenAnchor>& r) {
    r.method("run", &ScreenAnchor::run)
        .field("side", &ScreenAnchor::side)
        .field("container", &ScreenAnchor::container)
        .field("relativeOffset", &ScreenAnchor::relativeOffset)
        .field("pixelOffset", &ScreenAnchor::pixelOffset);
}

void ScreenAnchor::run() {
    const UiRoot* root = UiRoot::of(node());
    if (!root) {
        // The node's path is part of the key, so each misplaced anchor is reported once.
        Log::once("ui-anchor-root:" + node()->path(),
                  "screen anchor on \"" + node()->path() + "\" has no UI root");
        return;
    }
    const UiRect rc = containerRect(*root, container.get());
    // With a container 800 wide starting at 0, a pivot fraction of 0.5, a relative offset of 0.1
    // and 10 units, x is 400 + 80 + 10 = 490.
    const vec2 p = rc.min + pivotFraction(side) * rc.size() + relativeOffset * rc.size() + pixelOffset;
    placeAtUi(*root, *node(), p);
}

}  // namespace eng
