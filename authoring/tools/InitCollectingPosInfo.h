#pragma once
// Numbers the secret collectables under the kind objects of source over the whole map and lists them per
// block.
#include <unordered_set>
#include <vector>

#include "engine/core/Comp.h"
#include "engine/core/Node.h"
#include "game/city/BlockMapDateNew.h"
#include "game/city/BuildingPoolList.h"
#include "game/city/CollectingInfo.h"

namespace city {

class InitCollectingPosInfo : public eng::Comp {
    ENG_COMP(InitCollectingPosInfo, eng::Comp)
  public:
    eng::Ref<eng::Node> source;
    eng::Ref<BlockMapDateNew> mapData;
    int carIndex = 0;
    int handGunIndex = 0;
    int machineGunIndex = 0;
    bool runFlag = false;

    void Run();
    static constexpr int kMaxIndex = 19;
    void GetCollectingList(int x, int y, std::vector<CollectingInfo>& list,
                           std::unordered_set<const eng::Node*>& seen);

    void onFrame() override;
    static void reflect(eng::Reflect<InitCollectingPosInfo>& r);
};

}  // namespace city
