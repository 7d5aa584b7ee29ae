#pragma once
// The scene's fixed pool of bullet tracers: a free list and an in-flight list, oldest first. It never
// creates a tracer; with none free it takes back the oldest in flight.
#include <vector>

#include "engine/core/Comp.h"
#include "engine/core/Ref.h"

namespace city {

class MyBullet;

class BulletPool : public eng::Comp {
    ENG_COMP(BulletPool, eng::Comp)
  public:
    static inline eng::Ref<BulletPool> instance;

    std::vector<eng::Ref<MyBullet>> bulletPool;    ///< the free tracers
    std::vector<eng::Ref<MyBullet>> shotedBullet;  ///< the tracers in flight, oldest first
    eng::Ref<MyBullet> tempBullet;                 ///< the tracer being handed out

    /// The first free tracer, now counted in flight; with none free the oldest in flight is returned
    /// first and handed out again. None only when the pool holds no tracer at all.
    MyBullet* GetBullet();
    /// Appends b to the free list and drops it from the in-flight list when it is there.
    void RecycleBullet(MyBullet* b);
    /// Whether a tracer is free; the guns refuse to shoot without one.
    bool HasFreeBullet();

    static void reflect(eng::Reflect<BulletPool>& r);
    void onCreate() override;
    void onDestroyed() override;
};

}  // namespace city
