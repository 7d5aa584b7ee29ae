#pragma once
// The lit mission labels of the minimap. A stand-in so far.
#include <vector>

#include "engine/core/Comp.h"
#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "game/foundation/GameEnums.h"
#include "game/foundation/Records.h"
#include "game/gameui/MapLabelStarController.h"

namespace city {

class MinimapLightLabelController : public eng::Comp {
    ENG_COMP(MinimapLightLabelController, eng::Comp)
  public:
    static inline eng::Ref<MinimapLightLabelController> instance;
    std::vector<eng::Ref<MapLabelStarController>> lightLabel2;
    bool lightLabelEnabled = false;

    /// Lights the map labels of the offered missions.
    void EnableLightLabel();
    /// Puts the map labels out.
    void DisableLightLabel();
    static void reflect(eng::Reflect<MinimapLightLabelController>& r);
    void onCreate() override;
    void onDestroyed() override;
};

}  // namespace city
