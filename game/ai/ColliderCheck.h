#pragma once
// A trigger two levels below a traffic car: another car's lane trigger (tag "PlayerAI") inside it sets the
// driver's brake request, leaving clears it.
#include "engine/core/Comp.h"
#include "engine/core/Node.h"
#include "engine/core/Ref.h"

namespace city {

class AIsystem_script;

class ColliderCheck : public eng::Comp {
    ENG_COMP(ColliderCheck, eng::Comp)
  public:
    eng::Ref<eng::Node> parent;  ///< the car, two levels up
    eng::Ref<AIsystem_script> aiscript;

    static void reflect(eng::Reflect<ColliderCheck>& r);
    void onStart() override;
    void onTriggerBegin(const eng::TriggerHit& h) override;
    void onTriggerEnd(const eng::TriggerHit& h) override;
};

}  // namespace city
