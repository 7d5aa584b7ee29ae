#pragma once
// Hides its object, with all children, whenever it is enabled on a small phone.
#include "engine/core/Comp.h"

namespace city {

class SmallPhoneHideObj : public eng::Comp {
    ENG_COMP(SmallPhoneHideObj, eng::Comp)
  public:
    void onEnabled() override;
};

}  // namespace city
