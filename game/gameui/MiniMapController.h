#pragma once
// The minimap and the full-screen map. A stand-in so far: the target switch the mode loop uses.
#include <vector>

#include "engine/core/Comp.h"
#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "game/foundation/GameEnums.h"
#include "game/foundation/Records.h"

namespace city {

class MiniMapController : public eng::Comp {
    ENG_COMP(MiniMapController, eng::Comp)
  public:
    static inline eng::Ref<MiniMapController> instance;
    bool targetFlag = false;  ///< a map target is shown

    /// Hides the map target.
    void DisableTargetPos();
    static void reflect(eng::Reflect<MiniMapController>& r);
    void onCreate() override;
    void onDestroyed() override;
};

}  // namespace city
