#pragma once
// Wires the route-driving levels: each level object under root ("0", "1", ...) holds "Start" and the
// checkpoints "Cube0".. in driving order, the last one the finish; their poses go into drivingLevel.
#include "engine/core/Comp.h"
#include "engine/core/Ref.h"
#include "game/missions/DrivingModeController.h"

namespace city {

class EditDrivingLevel : public eng::Comp {
    ENG_COMP(EditDrivingLevel, eng::Comp)
  public:
    eng::Ref<eng::Node> root;
    eng::Ref<DrivingModeController> drivingModeController;
    bool runFlag = false;

    /// InitLevel for every child of root, in order; the first that fails ends the step (the levels wired
    /// before stay). True when every level was wired.
    bool Run();
    /// drivingLevel[i] from the level object named i: its start pose and one point per "Cube" k. False, with
    /// an error naming the object, when the level, its "Start" or a cube is missing or drivingLevel is short.
    bool InitLevel(int i);

    void onFrame() override;
    static void reflect(eng::Reflect<EditDrivingLevel>& r);
};

}  // namespace city
