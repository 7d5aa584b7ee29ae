#pragma once
// Plays or stops every particle system under a gun at once.
#include <vector>

#include "engine/core/Comp.h"
#include "engine/core/Ref.h"

namespace eng {
class Emitter;
}

namespace city {

class GunParticles : public eng::Comp {
    ENG_COMP(GunParticles, eng::Comp)
  public:
    std::vector<eng::Ref<eng::Emitter>> bulletEmitter;
    bool curState = false;

    /// Plays (true) or stops (false) every emitter; the same state again does nothing.
    void ChangeState(bool newState);

    static void reflect(eng::Reflect<GunParticles>& r);
    void onEnabled() override;

  private:
    bool collected_ = false;
};

}  // namespace city
