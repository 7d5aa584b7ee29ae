#pragma once
// Fills every block's wall list from the invisible walls placed under rootObj.
#include <unordered_set>
#include <vector>

#include "engine/core/Comp.h"
#include "engine/core/Node.h"
#include "game/city/BlockMapDateNew.h"
#include "game/city/BuildingPoolList.h"

namespace city {

class EditPlayerWallController : public eng::Comp {
    ENG_COMP(EditPlayerWallController, eng::Comp)
  public:
    eng::Ref<eng::Node> rootObj;
    eng::Ref<BlockMapDateNew> mapData;
    bool runFlag = false;

    void Run();
    void GetPlayerWallList(int x, int y, std::vector<eng::Node*>& list,
                           std::unordered_set<const eng::Node*>& seen);

    void onFrame() override;
    static void reflect(eng::Reflect<EditPlayerWallController>& r);
};

}  // namespace city
