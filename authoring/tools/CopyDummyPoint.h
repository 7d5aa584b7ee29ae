#pragma once
// Marks every point of every light group as a crossing point of that group; the conversion copies the marks.
#include "engine/core/Comp.h"
#include "engine/core/Ref.h"
#include "game/city/LightSystem.h"

namespace city {

class CopyDummyPoint : public eng::Comp {
    ENG_COMP(CopyDummyPoint, eng::Comp)
  public:
    bool runFlag = false;
    eng::Ref<LightSystem> ls;

    /// Sets CrossPoint, dummyCrossPoint and the group on every grouped point; nothing is cleared.
    void Mark();

    void onFrame() override;
    static void reflect(eng::Reflect<CopyDummyPoint>& r);
};

}  // namespace city
