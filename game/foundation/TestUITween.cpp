/*
 * Turns a ticked flag into one replay of the tweens on its own node.
 */
#include "game/foundation/TestUITween.h"

#include "engine/core/Fields.h"
#include "engine/core/Node.h"
#include "engine/ui/Tween.h"

namespace city {

void TestUITween::reflect(eng::Reflect<TestUITween>& r) {
    r.field("runFlag", &TestUITween::runFlag);
}

void TestUITween::Run() {
    for (eng::Tween* t : node()->findAll<eng::Tween>()) t->restart();
}

void TestUITween::onFrame() {
    if (!runFlag) return;
    // Cleared first, so one tick gives one replay, not one per frame.
    runFlag = false;
    Run();
}

ENG_REGISTER(TestUITween)

}  // namespace city
