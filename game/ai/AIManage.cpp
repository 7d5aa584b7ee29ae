/*
 * Links the listed NPCs to their group, passes a local alarm to those nearby and finds the closest
 * one in view.
 */
#include "game/ai/AIManage.h"

#include "engine/core/Fields.h"
#include "engine/core/Node.h"
#include "engine/math/Math.h"
#include "engine/render/Drawable.h"
#include "game/ai/AIController.h"

namespace city {

ENG_REGISTER(AIManage)

void AIManage::reflect(eng::Reflect<AIManage>& r) {
    r.field("ai", &AIManage::ai);
}

void AIManage::onCreate() {
    for (auto& a : ai)
        if (AIController* c = a.get()) c->aiManage = this;
}

void AIManage::OnAlarm(eng::vec3 pos) {
    for (auto& a : ai)
        if (AIController* c = a.get()) {
            const float d = eng::sqrLength(c->node()->pos() - pos);
            // The distance is squared, so the radius is about 7.07: someone 7 away (49) is
            // alarmed, someone 8 away (64) is not.
            if (d > 0.f && d < 50.f) c->OnAlarm();
        }
}

AIController* AIManage::GetNearestNPC(eng::vec3 pos) {
    AIController* best = nullptr;
    for (int i = 0; i < static_cast<int>(ai.size()); ++i) {
        AIController* c = ai[static_cast<size_t>(i)].get();
        if (!c || c->dieFlag || !c->visableRander) continue;
        const eng::Drawable* d = c->visableRander->find<eng::Drawable>();
        if (!d || !d->isVisible()) continue;
        const float dis = eng::sqrLength(c->node()->pos() - pos);
        // The first candidate is taken whatever nearestDis still holds from an earlier call.
        if (!best || dis < nearestDis) {
            best = c;
            nearestDis = dis;
            index = i;
        }
    }
    return best;
}

}  // namespace city
