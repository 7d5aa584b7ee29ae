#include "game/missions/OnActiveActionCtl.h"

#include "engine/core/Fields.h"

namespace city {

ENG_REGISTER(OnActiveActionCtl)

void OnActiveActionCtl::reflect(eng::Reflect<OnActiveActionCtl>& r) {
    r.field("gameMode", &OnActiveActionCtl::gameMode)
        .field("taskIndex", &OnActiveActionCtl::taskIndex)
        .field("rewardIndex", &OnActiveActionCtl::rewardIndex);
}

void OnActiveActionCtl::onTriggerBegin(const eng::TriggerHit& hit) {
    // placeholder: opens the task box, or the police-chase notice.
    (void)hit;
}

}  // namespace city
