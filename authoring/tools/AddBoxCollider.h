#pragma once
// Adds a box collider to every child of every child of root.
#include "engine/core/Comp.h"
#include "engine/core/Node.h"

namespace city {

class AddBoxCollider : public eng::Comp {
    ENG_COMP(AddBoxCollider, eng::Comp)
  public:
    eng::Ref<eng::Node> root;
    bool runFlag = false;

    void Run();

    void onFrame() override;
    static void reflect(eng::Reflect<AddBoxCollider>& r);
};

}  // namespace city
