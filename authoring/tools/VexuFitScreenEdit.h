#pragma once
// Gives an interface tree authored on the 800 x 480 reference screen its screen-fit components: a collider
// fit for every hit box that is not square, a stretch for every sprite that is not square and an anchor for
// every sprite that has none (and no slide of its own). Components already present are never changed.
#include "authoring/tools/EditorBase.h"
#include "engine/core/Ref.h"

namespace eng {
class ScreenAnchor;
class SizeStretch;
class SpriteWidget;
}  // namespace eng

namespace city {

class VexuFitScreenEdit : public EditorBase {
    ENG_COMP(VexuFitScreenEdit, EditorBase)
  public:
    eng::Ref<eng::Node> root;
    eng::Ref<eng::SpriteWidget> tempSp;
    eng::Ref<eng::SizeStretch> tempSt;
    eng::Ref<eng::ScreenAnchor> tempAn;

    static constexpr float kRefWidth = 800.f, kRefHeight = 480.f;

    /// Execute on each child of root.
    void VexuFitScreen();
    /// Fits obj, then each of its children, depth first.
    void Execute(eng::Node* obj);

    void onFrame() override;
    static void reflect(eng::Reflect<VexuFitScreenEdit>& r);
};

}  // namespace city
