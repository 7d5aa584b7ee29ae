#pragma once
// A test aid: counts the older road graph's points, every frame while its flag is set.
#include "engine/core/Comp.h"
#include "engine/core/Ref.h"
#include "game/city/RoadInfoList.h"

namespace city {

class testNum : public eng::Comp {
    ENG_COMP(testNum, eng::Comp)
  public:
    int num = 0;
    eng::Ref<RoadInfoList> road;
    bool runFlag = false;

    void Count();
    void onFrame() override;

    static void reflect(eng::Reflect<testNum>& r);
};

}  // namespace city
