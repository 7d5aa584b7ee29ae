#pragma once
// The city's single traffic-light clock: one cycle of eight phases sets three flags that every crossing
// obeys.
#include "engine/core/Comp.h"
#include "engine/core/Ref.h"

namespace city {

class LightSystemNew : public eng::Comp {
    ENG_COMP(LightSystemNew, eng::Comp)
  public:
    static eng::Ref<LightSystemNew> instance;
    float redTime = 8.f;
    float yellowTime = 1.5f;
    float greenTime = 5.f;
    float countTime = 0.f;    ///< seconds into the current cycle
    bool nsPassFlag = false;  ///< ends with nsDirectionFlag set may be entered
    bool ewPassFlag = false;  ///< ends with nsDirectionFlag clear may be entered
    bool straitFlag = false;  ///< go straight on at four-way crossings; turn by lane when clear

    /// Advances the clock by dt seconds and sets the flags of the phase reached.
    void Advance(float dt);

    void onCreate() override;
    void onFrame() override;
    static void reflect(eng::Reflect<LightSystemNew>& r);
};

}  // namespace city
