#pragma once
// Points every sprite under objRoot at one atlas. The game has a single atlas, so on its content this
// changes nothing.
#include <string>

#include "engine/core/Comp.h"
#include "engine/core/Ref.h"

namespace city {

class ChangeToMenuSenceAtlas : public eng::Comp {
    ENG_COMP(ChangeToMenuSenceAtlas, eng::Comp)
  public:
    eng::Ref<eng::Node> objRoot;
    std::string atlas = "UIAtlas";
    bool runFlag = false;

    void Run();
    /// For each child of node: a sprite on another atlas is moved to atlas; then the child's own children.
    void Fun(eng::Node* node);
    void onFrame() override;
    static void reflect(eng::Reflect<ChangeToMenuSenceAtlas>& r);
};

}  // namespace city
