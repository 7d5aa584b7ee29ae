/*
 * Carries points and rectangles between a node's local space and root units, using UiRoot::toUi or
 * its inverse.
 */
#include "engine/ui/UiLayout.h"

#include <cmath>

#include "engine/ui/UiRoot.h"
#include "engine/ui/Widget.h"

namespace eng {

UiRect transformBounds(const mat4& m, const UiRect& r) {
    const vec2 c[4] = {r.min, {r.max.x, r.min.y}, r.max, {r.min.x, r.max.y}};
    // Inside-out infinite bounds let the first corner set both ends. All four corners are visited
    // because under rotation the extremes need not come from min and max.
    UiRect out{{INFINITY, INFINITY}, {-INFINITY, -INFINITY}};
    for (const vec2& p : c) {
        const vec4 u = m * vec4(p.x, p.y, 0.f, 1.f);
        out.min = glm::min(out.min, vec2(u.x, u.y));
        out.max = glm::max(out.max, vec2(u.x, u.y));
    }
    return out;
}

UiRect containerRect(const UiRoot& root, const Widget* container) {
    if (!container) return root.screenRect();
    return transformBounds(root.toUi(*container->node()), container->localRect());
}

void placeAtUi(const UiRoot& root, Node& n, vec2 ui) {
    const Node* parent = n.parent();
    // A node without a parent is positioned in world space, so the root's inverse world matrix
    // alone takes that space to root units.
    const mat4 parentToUi = parent ? root.toUi(*parent) : glm::inverse(root.node()->worldMatrix());
    const vec4 local = glm::inverse(parentToUi) * vec4(ui.x, ui.y, 0.f, 1.f);
    n.setLocalPos(vec3(local.x, local.y, n.localPos().z));
}

}  // namespace eng
