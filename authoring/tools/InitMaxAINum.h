#pragma once
// Sets the person and car limits of every block to 10.
#include <unordered_set>
#include <vector>

#include "engine/core/Comp.h"
#include "engine/core/Node.h"
#include "game/city/BlockMapDateNew.h"
#include "game/city/BuildingPoolList.h"

namespace city {

class InitMaxAINum : public eng::Comp {
    ENG_COMP(InitMaxAINum, eng::Comp)
  public:
    eng::Ref<BlockMapDateNew> mapDate;
    bool runFlag = false;

    void Run();
    static constexpr int kLimit = 10;

    void onFrame() override;
    static void reflect(eng::Reflect<InitMaxAINum>& r);
};

}  // namespace city
