#pragma once
// A mission marker on the map with its star rows. A stand-in so far.
#include <vector>

#include "engine/core/Comp.h"
#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "game/foundation/GameEnums.h"
#include "game/foundation/Records.h"

namespace city {

class MapLabelStarController : public eng::Comp {
    ENG_COMP(MapLabelStarController, eng::Comp)
  public:
    static inline eng::Ref<MapLabelStarController> instance;  ///< unused; kept for the common pool shape
    bool starsShown = true;

    /// Hides the star rows of this map label.
    void DisableStars();
    static void reflect(eng::Reflect<MapLabelStarController>& r);
    void onCreate() override;
    void onDestroyed() override;
};

}  // namespace city
