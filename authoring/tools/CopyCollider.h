#pragma once
// Copies three-level object groups: every grandchild C of source (under A, then B) goes, as a copy named like
// C with C's local pose, under target's child named like A, in its child named like B.
#include "engine/core/Comp.h"
#include "engine/core/Node.h"

namespace city {

class CopyCollider : public eng::Comp {
    ENG_COMP(CopyCollider, eng::Comp)
  public:
    eng::Ref<eng::Node> source;
    eng::Ref<eng::Node> target;
    bool runflag = false;

    void Run();

    void onFrame() override;
    static void reflect(eng::Reflect<CopyCollider>& r);
};

}  // namespace city
