#pragma once
// Keeps the mission markers upright on the turning minimap, after each frame.
#include "engine/core/Comp.h"
#include "engine/core/Ref.h"

namespace eng {
class Node;
}

namespace city {

class MinimapTaskLabelController : public eng::Comp {
    ENG_COMP(MinimapTaskLabelController, eng::Comp)
  public:
    eng::Ref<eng::Node> labelRoot;  ///< children are groups of markers
    eng::Ref<eng::Node> mapCircle;  ///< the minimap's round frame

    static void reflect(eng::Reflect<MinimapTaskLabelController>& r);
    void onLateFrame() override;
    void onDisabled() override;

  private:
    void turnMarkers(float yaw);
};

}  // namespace city
