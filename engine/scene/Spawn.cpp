/*
 * Templates are built by buildDesc and live objects are copied by copyTree; the other overloads
 * check or unwrap their arguments and forward to one of these paths.
 */
#include "engine/scene/Spawn.h"

#include "engine/core/Log.h"

namespace eng {

Node* spawn(World& w, const Template* t, Node* parent, const Placement& place) {
    if (!t) {
        Log::error("spawn: no template");
        return nullptr;
    }
    BuildOptions o;
    o.parent = parent;
    o.place = place;
    // Field problems are reported on the first build only. The flag is read before markReported
    // sets it; with these two lines swapped, even the first build would report nothing.
    o.report = !t->reported();
    t->markReported();
    auto roots = buildDesc(w, t->desc(), o);
    return roots.empty() ? nullptr : roots.front();
}

Node* spawn(const Template* t, Node* parent, const Placement& place) {
    if (!parent) {
        Log::error("spawn: a template spawned without a world needs a parent");
        return nullptr;
    }
    return spawn(parent->world(), t, parent, place);
}

Node* spawn(World& w, const Ref<Template>& t, Node* parent, const Placement& place) {
    return spawn(w, static_cast<const Template*>(t.get()), parent, place);
}

Node* spawn(const Ref<Template>& t, Node* parent, const Placement& place) {
    return spawn(static_cast<const Template*>(t.get()), parent, place);
}

Node* spawn(const Node* src, Node* parent, const Placement& place) {
    if (!src) {
        Log::error("spawn: no object to copy");
        return nullptr;
    }
    return copyTree(*src, parent, place);
}

}  // namespace eng
