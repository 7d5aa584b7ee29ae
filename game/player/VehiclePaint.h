#pragma once
// The colour of one painted part of a vehicle: given to the part's own shading when it is created.
#include "engine/core/Comp.h"
#include "engine/math/Types.h"

namespace city {

class VehiclePaint : public eng::Comp {
    ENG_COMP(VehiclePaint, eng::Comp)
  public:
    eng::Colour colour{1.f};

    static void reflect(eng::Reflect<VehiclePaint>& r);
    void onCreate() override;
};

}  // namespace city
