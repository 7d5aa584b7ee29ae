#pragma once
// A test aid: logs when its object is switched on or off.
#include "engine/core/Comp.h"
#include "engine/core/Ref.h"

namespace city {

class EnableTest : public eng::Comp {
    ENG_COMP(EnableTest, eng::Comp)
  public:
    void onEnabled() override;
    void onDisabled() override;

    static void reflect(eng::Reflect<EnableTest>& r);
};

}  // namespace city
