#include "game/ai/AIController.h"

#include "engine/core/Fields.h"
#include "engine/core/Rnd.h"
#include "engine/math/Math.h"
#include "engine/physics/Shape.h"
#include "game/city/RoadPointInfo.h"
#include "game/city/RoadPointNew.h"
#include "game/player/GunCtl.h"
#include "game/player/HealthController.h"

namespace city {

ENG_REGISTER(AIController)

AIController::AIController() : gunInfo(std::make_shared<GunsInfo>()) {
    for (size_t i = 0; i < states_.size(); ++i) states_[i].stateName = static_cast<AISTATE>(i);
    curState = preState = &states_[0];
}

void AIController::reflect(eng::Reflect<AIController>& r) {
    r.field("policeFlag", &AIController::policeFlag)
        .field("handGunFlag", &AIController::handGunFlag)
        .field("machineGunFlag", &AIController::machineGunFlag)
        .field("fightBackFlag", &AIController::fightBackFlag)
        .field("type", &AIController::type)
        .field("npcLevel", &AIController::npcLevel)
        .field("fireTarget", &AIController::fireTarget)
        .field("punchedDamageVal", &AIController::punchedDamageVal)
        .field("healthCtl", &AIController::healthCtl)
        .field("visableRander", &AIController::visableRander)
        .field("ornaments", &AIController::ornaments)
        .field("standFlag", &AIController::standFlag)
        .field("attackFlag", &AIController::attackFlag);
}

void AIController::onCreate() {
    if (!healthCtl) healthCtl = node()->find<HealthController>();
}

void AIController::ChangeState(int s) {
    // placeholder: the exit and entry work of the states and the transition table; so far the state is
    // only recorded.
    if (s < 0 || s >= static_cast<int>(states_.size())) return;
    preState = curState;
    curState = &states_[static_cast<size_t>(s)];
}

AISTATE AIController::GunChoice() const {
    if (handGunFlag) return AISTATE::HANDGUN;
    if (machineGunFlag) return AISTATE::MACHINEGUN;
    return AISTATE::FIGHTREADY;
}

void AIController::ResetAI(RoadPointNew* cPoint, RoadPointNew* pPoint, eng::vec3 pos, bool atFlag,
                           bool fightBFlag, bool handGun, bool machineGun) {
    node()->setActiveTree(true);
    chasingStartFlag = false;
    attackAIFlag = atFlag;
    fightBackFlag = fightBFlag;
    handGunFlag = handGun;
    machineGunFlag = machineGun;
    preNormal = eng::vec3(0.f);
    if (eng::Shape* s = node()->find<eng::Shape>()) s->setEnabled(true);
    node()->setPos(pos);
    if (cPoint) {
        const eng::vec3 f = eng::safeNormal(cPoint->position - pos);
        if (eng::length(f) > 0.f) node()->setFwd(f);
    }
    ChangeState(eng::rnd().rangeInt(0, 3) > 0 ? static_cast<int>(AISTATE::WALK)
                                              : static_cast<int>(AISTATE::IDLE));
    if (HealthController* h = healthCtl.get()) h->Reset();
    dieFlag = false;
    curRoadPoint = cPoint;
    preRoadPoint = pPoint;
    // placeholder: the sidewalk target of the steering; so far the person heads for the road point itself.
    if (cPoint) moveTarget = cPoint->position;
    if (GunCtl* g = machineGunState.machineGun.get()) g->node()->setActiveTree(false);
    if (GunCtl* g = handGunState.handGun.get()) g->node()->setActiveTree(false);
    ResetAppear();
}

void AIController::ResetAppear() {
    // placeholder: the fade-in material of the kind comes with the material pool; the ornaments are real.
    appearFlag = true;
    appearCount = 0.f;
    for (auto& o : ornaments)
        if (o) o->setActiveTree(false);
    const int count = static_cast<int>(ornaments.size());
    if (count == 0) return;
    const int pick = eng::rnd().rangeInt(0, count + 1);
    if (pick <= 1 && pick < count)
        if (eng::Node* o = ornaments[static_cast<size_t>(pick)].get()) o->setActiveTree(true);
}

void AIController::OnAlarm() {
    if (policeFlag) {
        if (dieFlag) return;
        // placeholder: the chase start point is recorded with the AI's chase.
        ChangeState(static_cast<int>(GunChoice()));
        return;
    }
    alarmFlag = true;
    if (dieFlag || curState->stateName == AISTATE::AFRAID) return;
    const AISTATE next = attackFlag ? GunChoice() : AISTATE::AFRAID;
    if (curState->stateName != next) ChangeState(static_cast<int>(next));
}

void AIController::OnPunched(PlayerController* player, float damageVal) {
    // placeholder: the person's reaction to a punch (health, beaten clip, fighting back); so far it is
    // counted.
    (void)player;
    ++punchedTimes;
    lastHitDamage = damageVal;
}

void AIController::OnShotted(PlayerController* player, float damageVal) {
    // placeholder: the person's reaction to a bullet (health, hit clip, fleeing); so far it is counted.
    (void)player;
    ++shottedTimes;
    lastHitDamage = damageVal;
}

}  // namespace city
