/*
 * Lends out single effect nodes that are shown and hidden again instead of being spawned for each
 * use. A request is not refused while an effect is in use: the new user takes it over, and for
 * smoke and wreck only the latest vehicle is remembered.
 */
#include "game/city/TempObjControllor.h"

#include "engine/core/Fields.h"
#include "game/player/HealthKitParticleObj.h"
#include "game/player/VechicleController.h"

namespace city {

ENG_REGISTER(TempObjControllor)

void TempObjControllor::reflect(eng::Reflect<TempObjControllor>& r) {
    r.field("explosion", &TempObjControllor::explosion)
        .field("brokenCar", &TempObjControllor::brokenCar)
        .field("smoke", &TempObjControllor::smoke)
        .field("eatLightLabelParticle", &TempObjControllor::eatLightLabelParticle)
        .field("carSpark", &TempObjControllor::carSpark)
        .field("healKitObj", &TempObjControllor::healKitObj);
}

void TempObjControllor::onCreate() {
    if (!instance) instance = this;
}

void TempObjControllor::onDestroyed() {
    Destroy();
}

// Safe to repeat: once instance is cleared or belongs to another holder, the call changes nothing.
void TempObjControllor::Destroy() {
    if (instance.get() == this) instance = nullptr;
}

eng::Node* TempObjControllor::GetSmoke(VechicleController* curCar) {
    curSmokeCar = curCar;
    if (eng::Node* s = smoke.get()) s->setActiveTree(true);
    return smoke.get();
}

void TempObjControllor::RecycleSmoke() {
    eng::Node* s = smoke.get();
    if (!s) return;
    // Attaching comes first so that the zero position is relative to the holder and not to the
    // former parent.
    s->attach(node());
    s->setLocalPos(eng::vec3(0.f));
    s->setActiveTree(false);
}

// Does not activate the wreck, unlike GetSmoke with the smoke; showing it is left to the caller.
eng::Node* TempObjControllor::GetBrokenCar(VechicleController* c) {
    curBrokenCar = c;
    return brokenCar.get();
}

eng::Node* TempObjControllor::GetEatLightLabel() {
    if (eng::Node* e = eatLightLabelParticle.get()) e->setActiveTree(true);
    return eatLightLabelParticle.get();
}

void TempObjControllor::RecycleEatLightLabel() {
    eng::Node* e = eatLightLabelParticle.get();
    if (!e) return;
    e->setActiveTree(false);
    e->attach(nullptr);
    e->setPos(eng::vec3(0.f));
}

void TempObjControllor::GetHealthObj(eng::Node* target) {
    HealthKitParticleObj* h = healKitObj.get();
    if (!h) return;
    // The target is set before the node is shown and played, so the effect starts with its new
    // owner.
    h->target = target;
    h->node()->setActiveTree(true);
    h->Play();
}

}  // namespace city
