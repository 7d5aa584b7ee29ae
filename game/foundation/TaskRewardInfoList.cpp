/*
 * Registers the mission-reward holder with the engine, exposes its lists by name and keeps the
 * first one created as the shared instance.
 */
#include "game/foundation/TaskRewardInfoList.h"

#include "engine/core/Fields.h"

namespace city {

void TaskRewardInfoList::reflect(eng::Reflect<TaskRewardInfoList>& r) {
    r.field("taskRewardList", &TaskRewardInfoList::taskRewardList)
        .field("handGunName", &TaskRewardInfoList::handGunName)
        .field("carName", &TaskRewardInfoList::carName)
        .field("machineGunName", &TaskRewardInfoList::machineGunName);
}

void TaskRewardInfoList::onCreate() {
    if (!instance) instance = this;
}

void TaskRewardInfoList::onDestroyed() {
    // A later duplicate never took the slot, so its end leaves it alone.
    if (instance.get() == this) instance = nullptr;
}

ENG_REGISTER(TaskRewardInfoList)

}  // namespace city
