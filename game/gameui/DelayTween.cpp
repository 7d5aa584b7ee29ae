/*
 * Notes the real time in onStart and, on the first frame more than delayTime later, restarts the
 * TweenPos found on the same node. initFlag then makes the following frames return at once.
 */
#include "game/gameui/DelayTween.h"

#include "engine/core/Fields.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/ui/TweenPos.h"

namespace city {

ENG_REGISTER(DelayTween)

void DelayTween::reflect(eng::Reflect<DelayTween>& r) {
    r.field("delayTime", &DelayTween::delayTime);
}

void DelayTween::onStart() {
    tweenPos = node()->find<eng::TweenPos>();
    initFlag = false;
    startTime = static_cast<float>(time().realNow());
}

void DelayTween::onFrame() {
    if (initFlag) return;
    if (static_cast<float>(time().realNow()) - startTime > delayTime) {
        initFlag = true;
        if (eng::TweenPos* t = tweenPos.get()) t->restart();
    }
}

}  // namespace city
