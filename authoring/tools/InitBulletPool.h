#pragma once
// Lists the bullet pool's tracers: the tracer of every child of the pool's object, in child order.
#include "engine/core/Comp.h"
#include "engine/core/Ref.h"
#include "game/player/BulletPool.h"

namespace city {

class InitBulletPool : public eng::Comp {
    ENG_COMP(InitBulletPool, eng::Comp)
  public:
    eng::Ref<BulletPool> pool;
    bool flag = false;

    /// Empties pool.bulletPool, then appends each child's tracer. A child without one is skipped and
    /// reported (the run-time pool never makes tracers, so an empty entry would be handed out as none).
    void Run();
    void onFrame() override;
    static void reflect(eng::Reflect<InitBulletPool>& r);
};

}  // namespace city
