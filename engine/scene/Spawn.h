#pragma once
// Instantiating templates and copying live objects. The copy's creation steps (and, when active, its enable
// steps) have all run when spawn returns.
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/scene/SceneIo.h"
#include "engine/scene/Template.h"

namespace eng {

/// Builds a copy of the template under parent (a root when null); null (logged) for a null template.
Node* spawn(World& w, const Template* t, Node* parent = nullptr, const Placement& place = keepLocal());
/// As above, in the parent's world; the parent is required.
Node* spawn(const Template* t, Node* parent, const Placement& place = keepLocal());
/// The same from a template handle; null (logged) when the handle reads none.
Node* spawn(World& w, const Ref<Template>& t, Node* parent = nullptr, const Placement& place = keepLocal());
Node* spawn(const Ref<Template>& t, Node* parent, const Placement& place = keepLocal());
/// Deep-copies a live object and its subtree under parent, in the source's world. Under a parent the copy
/// keeps the source's local pose; with none it is a root at the source's world pose.
Node* spawn(const Node* src, Node* parent = nullptr, const Placement& place = keepLocal());

}  // namespace eng
