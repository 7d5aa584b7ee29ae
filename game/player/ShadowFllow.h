#pragma once
// Keeps a blob shadow flat on the ground under its parent, turned with the parent's yaw.
#include "engine/core/Comp.h"

namespace city {

class ShadowFllow : public eng::Comp {
    ENG_COMP(ShadowFllow, eng::Comp)
  public:
    /// Height of the shadow above the ground plane.
    static constexpr float kGroundHeight = 0.05f;

    static void reflect(eng::Reflect<ShadowFllow>& r);
    void onCreate() override;
    void onLateFrame() override;
};

}  // namespace city
