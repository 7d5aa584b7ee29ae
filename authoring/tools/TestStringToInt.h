#pragma once
// A test aid: logs each child's name, its part after the first 8 characters and the number read from it.
#include "engine/core/Comp.h"
#include "engine/core/Node.h"
#include "engine/core/Ref.h"

namespace city {

class TestStringToInt : public eng::Comp {
    ENG_COMP(TestStringToInt, eng::Comp)
  public:
    eng::Ref<eng::Node> rootObj;
    bool runflag = false;

    void onFrame() override;

    static void reflect(eng::Reflect<TestStringToInt>& r);
};

}  // namespace city
