#pragma once
// The health-kit glow that follows its target while it plays.
#include "engine/core/Comp.h"
#include "engine/core/Node.h"

namespace city {

class HealthKitParticleObj : public eng::Comp {
    ENG_COMP(HealthKitParticleObj, eng::Comp)
  public:
    eng::Ref<eng::Node> target;
    eng::Ref<eng::Node> parSys;

    /// Plays the glow on its target.
    void Play();

    static void reflect(eng::Reflect<HealthKitParticleObj>& r);
    void onFrame() override;
};

}  // namespace city
