#pragma once
// A tool whose one step only logs.
#include "engine/core/Comp.h"
#include "engine/core/Ref.h"
#include "game/city/roadInfoListNew.h"

namespace city {

class InitStrait : public eng::Comp {
    ENG_COMP(InitStrait, eng::Comp)
  public:
    bool runFlag = false;
    eng::Ref<roadInfoListNew> roadList;  ///< unread

    /// Empty; no step calls it.
    void Init();

    void onFrame() override;
    static void reflect(eng::Reflect<InitStrait>& r);
};

}  // namespace city
