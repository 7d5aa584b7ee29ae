#pragma once
// Holder of the two NPC gun pools.
#include "engine/core/Comp.h"
#include "engine/core/Ref.h"

namespace city {

class GunPool;

class GunPoolList : public eng::Comp {
    ENG_COMP(GunPoolList, eng::Comp)
  public:
    static inline eng::Ref<GunPoolList> instance;
    eng::Ref<GunPool> machineGunPool;
    eng::Ref<GunPool> handGunPool;

    static void reflect(eng::Reflect<GunPoolList>& r);
    void onCreate() override;
    void onDestroyed() override;
};

}  // namespace city
