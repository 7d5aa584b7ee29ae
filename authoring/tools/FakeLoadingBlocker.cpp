/*
 * Hooks up the button at start so that a click deactivates this component's own node.
 */
#include "authoring/tools/FakeLoadingBlocker.h"

#include "engine/core/Fields.h"
#include "engine/core/Node.h"

namespace city {

ENG_REGISTER(FakeLoadingBlocker)

void FakeLoadingBlocker::reflect(eng::Reflect<FakeLoadingBlocker>& r) {
    r.field("btn", &FakeLoadingBlocker::btn);
}

void FakeLoadingBlocker::onStart() {
    // Without a button no handler is set, and nothing here hides the blocker.
    if (auto* b = btn.get()) b->onClick.set(this, &FakeLoadingBlocker::OnClickBtn);
}

void FakeLoadingBlocker::OnClickBtn(eng::Node*) {
    node()->setActiveTree(false);
}

}  // namespace city
