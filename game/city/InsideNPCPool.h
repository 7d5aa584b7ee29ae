#pragma once
// The drivers shown in robbed cars: a small fixed ring of figures.
#include <vector>

#include "engine/core/Comp.h"
#include "engine/core/Node.h"

namespace city {

class InsideNPCPool : public eng::Comp {
    ENG_COMP(InsideNPCPool, eng::Comp)
  public:
    static inline eng::Ref<InsideNPCPool> instance;
    std::vector<eng::Ref<eng::Node>> list;
    int curIndex = 0;

    /// The next figure of the ring (the first call gives entry 1), or null for an empty ring.
    eng::Node* GetInsideNPC();

    static void reflect(eng::Reflect<InsideNPCPool>& r);
    void onCreate() override;
    void onDestroyed() override;
};

}  // namespace city
