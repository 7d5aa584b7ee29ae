#pragma once
// A street light or similar prop of a block: it stands fixed until something hits it faster than 8, then
// flies off as a body and goes back to its pool 4 s later.
#include "engine/core/Comp.h"

namespace city {

class BuildingPool;
class BlockDateNew;

class StreetLight : public eng::Comp {
    ENG_COMP(StreetLight, eng::Comp)
  public:
    static constexpr float kMinSpeedSq = 64.f;
    static constexpr float kPushScale = 30.f;
    static constexpr float kRecycleDelay = 4.f;
    bool recycleFlag = false;  ///< its recycling is scheduled
    eng::Ref<BuildingPool> objPool;

    /// The block slot that lists this prop; its own recycle empties it.
    void SetBlockSlot(BlockDateNew* block, int slot);
    /// Hands the prop back to its pool and empties its block slot.
    void RecycleDelay();

    static void reflect(eng::Reflect<StreetLight>& r);
    void onEnabled() override;
    void onDisabled() override;
    void onContactBegin(const eng::Contact& c) override;

  private:
    BlockDateNew* block_ = nullptr;
    int slot_ = -1;
};

}  // namespace city
