#pragma once
// Gives every label under root the word fit that stretches it to the real screen's shape.
#include "engine/core/Comp.h"
#include "engine/core/Ref.h"

namespace city {

class AddWordFitEdit : public eng::Comp {
    ENG_COMP(AddWordFitEdit, eng::Comp)
  public:
    eng::Ref<eng::Node> root;
    bool runFlag = false;

    /// For each child of node in order: a label without a VexuFitWord gets one; then its own children, depth
    /// first. Components already present are left as they are.
    void Run(eng::Node* node);
    void onFrame() override;
    static void reflect(eng::Reflect<AddWordFitEdit>& r);
};

}  // namespace city
