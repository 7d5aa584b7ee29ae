/*
 * Looks up a node's listener and adds one only when missing, so repeated calls share one
 * component.
 */
#include "engine/ui/TapListener.h"

#include "engine/core/Node.h"

namespace eng {

ENG_REGISTER(TapListener)

void TapListener::reflect(Reflect<TapListener>&) {}

TapListener* TapListener::of(Node* n) {
    if (!n) return nullptr;
    if (TapListener* t = n->find<TapListener>()) return t;
    return n->add<TapListener>();
}

}  // namespace eng
