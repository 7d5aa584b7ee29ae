#pragma once
// A test aid: gives the 60 blocks of lines 4 to 9, columns 2 to 11 three collectables each, numbered 0 to 59.
#include "engine/core/Comp.h"
#include "engine/core/Ref.h"
#include "game/city/BlockMapDateNew.h"

namespace city {

class TestCollectingData : public eng::Comp {
    ENG_COMP(TestCollectingData, eng::Comp)
  public:
    eng::Ref<BlockMapDateNew> mapData;
    bool runFlag = false;

    void Run();
    void onFrame() override;

    static void reflect(eng::Reflect<TestCollectingData>& r);
};

}  // namespace city
