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
    /// Height of the target and parked-car markers in the map's part of the scene.
    static constexpr float kMarkerHeight = -493.f;
    bool targetFlag = false;   ///< a map target is shown
    bool mapUIFlag = false;    ///< the full map's briefing path is open
    int unLockStape = 0;       ///< step of the level-unlock hint
    eng::vec3 targetPos{0.f};  ///< the map point of the target marker
    eng::vec3 wayTarget{0.f};  ///< the last city point a route was asked to
    int wayRequests = 0;       ///< routes asked for
    int lineClears = 0;        ///< route lines cleared

    /// Places the target marker at a map point (x, z kept; the map's own height).
    void EnableTargetPos(eng::vec3 mapPos);
    /// Clears the route line.
    void ClearLine();
    /// Asks for a route to a city point (only inside the map's area).
    void FindWay(eng::vec3 target);

    /// Hides the map target.
    void DisableTargetPos();
    static void reflect(eng::Reflect<MiniMapController>& r);
    void onCreate() override;
    void onDestroyed() override;
};

}  // namespace city
