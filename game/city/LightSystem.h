#pragma once
// The older light cycle: switches the stop flags of the approach points of every light group (entries 0 and 2
// together, 1 and 3 together) and the drive state of the crossing points by phase. Only the older traffic
// driver reads what it sets.
#include <vector>

#include "engine/core/Comp.h"
#include "game/city/LightPoint.h"

namespace city {

class LightSystem : public eng::Comp {
    ENG_COMP(LightSystem, eng::Comp)
  public:
    float redtime = 8.f;
    float yellowtime = 1.5f;
    float greentime = 5.f;
    float time = 0.f;  ///< the clock
    std::vector<LightPoint> lightpoint;
    int i = 0;
    int j = 0;
    int l = 0;

    /// Advances the clock by dt and applies the phase of the open interval reached.
    void Advance(float dt);
    /// Sets stop at entry m of every group's dummyCrossPoint list.
    void changestoptrue(int m);
    /// Clears stop at entry n of every group's dummyCrossPoint list.
    void changestopfalse(int n);
    /// Sets turn at entry k of every group's CrossPoint list.
    void changedriveturn(int k);
    /// Sets straight at entry o of every group's CrossPoint list.
    void changedrivestraight(int o);

    void onFrame() override;
    static void reflect(eng::Reflect<LightSystem>& r);
};

}  // namespace city
