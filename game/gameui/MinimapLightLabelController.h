#pragma once
// The map's mission markers: shows only those the guided progression has reached.
#include <vector>

#include "engine/core/Comp.h"
#include "engine/core/Ref.h"
#include "game/gameui/MapLabelStarController.h"

namespace eng {
class Node;
}

namespace city {

class MinimapLightLabelController : public eng::Comp {
    ENG_COMP(MinimapLightLabelController, eng::Comp)
  public:
    static inline eng::Ref<MinimapLightLabelController> instance;
    std::vector<eng::Ref<eng::Node>> lightLabel;                ///< guided order, returning player
    std::vector<eng::Ref<MapLabelStarController>> lightLabel2;  ///< the star rows of every marker
    std::vector<eng::Ref<eng::Node>> lightLabelNew;             ///< guided order, new player
    eng::Ref<eng::Node> lightLabelRoot;
    bool lightLabelEnabled = false;

    /// Shows the markers the progression has reached (all of them once it is over).
    void EnableLightLabel();
    /// Hides every marker.
    void DisableLightLabel();

    static void reflect(eng::Reflect<MinimapLightLabelController>& r);
    void onCreate() override;
    void onDestroyed() override;
};

}  // namespace city
