#pragma once
// A step tool over the block grid whose step only logs.
#include "engine/core/Comp.h"
#include "engine/core/Ref.h"
#include "game/city/BlockMapDateNew.h"

namespace city {

class AttackAIInfoEdit : public eng::Comp {
    ENG_COMP(AttackAIInfoEdit, eng::Comp)
  public:
    eng::Ref<BlockMapDateNew> mapDate;
    bool runFlag = false;

    /// Does nothing.
    void Execute() {}
    void onFrame() override;
    static void reflect(eng::Reflect<AttackAIInfoEdit>& r);
};

}  // namespace city
