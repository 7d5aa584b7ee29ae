#pragma once
// How the person templates look: the rig's drawn body parts and the accessories. Apart from the bake of
// the bodies because the render and physics headers cannot meet in one source.
#include <vector>

#include "engine/core/Node.h"

namespace city::bake {

/// One drawn box per body part, bound to its bone.
void AddRigDraw(eng::Node* model);
/// Up to three hidden accessories (cap, glasses, bag) on the head and the chest, appended to out.
void AddOrnaments(eng::World& w, eng::Node* model, int count, std::vector<eng::Ref<eng::Node>>& out);

}  // namespace city::bake
