#pragma once
// Keeps its object's particle emitter moving on the real clock, so effects go on while the time scale is 0.
#include "engine/core/Comp.h"
#include "engine/render/Emitter.h"

namespace city {

class NoTimeScaleParticle : public eng::Comp {
    ENG_COMP(NoTimeScaleParticle, eng::Comp)
  public:
    double lastTime = 0.0;
    eng::Ref<eng::Emitter> particle;

    void onCreate() override;
    void onStart() override;
    void onFrame() override;
};

}  // namespace city
