#pragma once
// Shared helpers of the layout components.
#include "engine/core/Node.h"
#include "engine/ui/UiTypes.h"

namespace eng {

class UiRoot;
class Widget;

/// The container's rectangle in root units: the widget's bounds, or the whole screen when it is null.
UiRect containerRect(const UiRoot& root, const Widget* container);
/// Bounds of a local rectangle pushed through a matrix.
UiRect transformBounds(const mat4& m, const UiRect& r);
/// Places n so that its origin lands on a point of root space, keeping its local z.
void placeAtUi(const UiRoot& root, Node& n, vec2 ui);

}  // namespace eng
