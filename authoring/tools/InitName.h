#pragma once
// Logs the mesh name of every child of root but the last.
#include <unordered_set>
#include <vector>

#include "engine/core/Comp.h"
#include "engine/core/Node.h"
#include "engine/render/MeshDraw.h"
#include "game/city/BlockMapDateNew.h"
#include "game/city/BuildingPoolList.h"

namespace city {

class InitName : public eng::Comp {
    ENG_COMP(InitName, eng::Comp)
  public:
    eng::Ref<eng::Node> root;
    bool runFlag = false;

    /// The step its flag runs.
    void Step();

    void onFrame() override;
    static void reflect(eng::Reflect<InitName>& r);
};

}  // namespace city
