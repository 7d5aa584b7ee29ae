/*
 * Puts a newly made track into its starting state, from which SkillDrivingMode raises one object
 * after another.
 */
#include "game/missions/SkillDrivingInfo.h"

#include "engine/core/Fields.h"
#include "engine/core/Node.h"
#include "game/missions/SkillDrivingFinalObj.h"
#include "game/missions/SkilldrivingStateLabel.h"

namespace city {

ENG_REGISTER(SkillDrivingInfo)

void SkillDrivingInfo::reflect(eng::Reflect<SkillDrivingInfo>& r) {
    r.field("stateLabelListRoot", &SkillDrivingInfo::stateLabelListRoot)
        .field("stateLabelList", &SkillDrivingInfo::stateLabelList)
        .field("finalObj", &SkillDrivingInfo::finalObj)
        .field("startPos", &SkillDrivingInfo::startPos)
        .field("startAngle", &SkillDrivingInfo::startAngle);
}

void SkillDrivingInfo::onCreate() {
    if (eng::Node* root = stateLabelListRoot.get()) root->setOwnActive(true);
    // With three gates, gate 0 is up and gates 1 and 2 are down; empty entries are skipped. The
    // final object stays down until MoveState has used up the gates.
    for (size_t i = 0; i < stateLabelList.size(); ++i)
        if (SkilldrivingStateLabel* g = stateLabelList[i].get()) g->node()->setOwnActive(i == 0);
    if (SkillDrivingFinalObj* f = finalObj.get()) f->node()->setOwnActive(false);
}

}  // namespace city
