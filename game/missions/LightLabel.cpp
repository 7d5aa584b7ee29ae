/*
 * Walks one checkpoint marker along the route as the car hits it. Each hit plays the pick-up sound
 * and flash and then, while a point lies ahead, steps curIndex, adds addTime to the driving mode's
 * timer and points the route line at the next point. The last step brings in the finish instead of
 * moving the marker. The driving mode is looked up per hit and may be none.
 */
#include "game/missions/LightLabel.h"

#include "engine/core/Fields.h"
#include "engine/core/Node.h"
#include "engine/physics/Contact.h"
#include "game/foundation/AudioController.h"
#include "game/missions/DrivingModeController.h"
#include "game/missions/FinishLabel.h"

namespace city {

ENG_REGISTER(LightLabel)

void LightLabel::reflect(eng::Reflect<LightLabel>& r) {
    r.field("curIndex", &LightLabel::curIndex)
        .field("lightLabelPosList", &LightLabel::lightLabelPosList)
        .field("addTime", &LightLabel::addTime)
        .field("endMissionFlag", &LightLabel::endMissionFlag)
        .field("finishLabel", &LightLabel::finishLabel)
        .method("DelayEndMission", &LightLabel::DelayEndMission);
}

void LightLabel::onTriggerBegin(const eng::TriggerHit& hit) {
    if (!DrivingModeController::HitByCar(hit)) return;
    DrivingModeController* m = DrivingModeController::Current();
    if (AudioController* a = AudioController::instance.get()) a->play(AudioType::PICK_ITEM);
    MissionModeController::PlayCollectEffect();
    const int i = curIndex;
    const int n = static_cast<int>(lightLabelPosList.size());
    if (i + 1 >= n) return;  // no point beyond: nothing to move to
    curIndex = i + 1;
    const eng::vec3 next = lightLabelPosList[static_cast<size_t>(curIndex)];
    if (m) m->restTime += addTime;
    // With four points, hits at index 0 and 1 move the marker to points 1 and 2; the hit at index
    // 2 falls through and puts the finish on point 3. Three checkpoints thus add three times
    // addTime.
    if (i < n - 2) {
        node()->setPos(next);
        if (m) m->PointRouteAt(next);
        return;
    }
    // The last checkpoint: the finish stands on the last point.
    FinishLabel* finish = finishLabel.get();
    if (finish) {
        finish->node()->setPos(next);
        finish->node()->setEuler(m ? m->endAngle : eng::vec3(0.f));
        finish->node()->setActiveTree(true);
    }
    if (m) m->PointRouteAt(next, finish ? finish->node() : nullptr);
    node()->setOwnActive(false);
}

void LightLabel::DelayEndMission() {
    EndMission(false);
}

void LightLabel::EndMission(bool isFail) {
    if (DrivingModeController* m = DrivingModeController::Current()) m->EndRoute(isFail);
}

}  // namespace city
