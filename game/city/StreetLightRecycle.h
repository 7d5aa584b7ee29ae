#pragma once
// A prop (hydrant, bin, cone) that goes back to its pool 1 s after anything touches it.
#include "engine/core/Comp.h"
#include "engine/core/Node.h"

namespace city {

class BuildingPool;
class BlockDateNew;

class StreetLightRecycle : public eng::Comp {
    ENG_COMP(StreetLightRecycle, eng::Comp)
  public:
    static constexpr float kRecycleDelay = 1.f;
    bool recycleFlag = false;
    eng::Ref<BuildingPool> objPool;
    eng::Ref<eng::Node> obj;  ///< what goes back, normally the prop's root

    /// The block slot that lists obj; its own recycle empties it.
    void SetBlockSlot(BlockDateNew* block, int slot);
    /// Hands obj back to its pool and empties its block slot.
    void RecycleDelay();

    static void reflect(eng::Reflect<StreetLightRecycle>& r);
    void onEnabled() override;
    void onDisabled() override;
    void onContactBegin(const eng::Contact& c) override;

  private:
    BlockDateNew* block_ = nullptr;
    int slot_ = -1;
};

}  // namespace city
