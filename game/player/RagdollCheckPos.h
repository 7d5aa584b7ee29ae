#pragma once
// On a ragdoll bone: tells its controller when the bone touches the floor or a car.
#include "engine/core/Comp.h"
#include "engine/core/Ref.h"

namespace city {

class MyPlayerRagdollController;

class RagdollCheckPos : public eng::Comp {
    ENG_COMP(RagdollCheckPos, eng::Comp)
  public:
    eng::Ref<MyPlayerRagdollController> myPlayerRagdollController;

    static void reflect(eng::Reflect<RagdollCheckPos>& r);
    void onContactBegin(const eng::Contact& c) override;
};

}  // namespace city
