/*
 * Measures the item's sideways distance from centerObj in that node's own space each frame and
 * rescales the item from it.
 */
#include "game/gameui/ChangeScaleForScrollView.h"

#include <cmath>

#include "engine/core/Fields.h"
#include "engine/core/Node.h"
#include "game/foundation/GlobalDefine.h"

namespace city {

ENG_REGISTER(ChangeScaleForScrollView)

void ChangeScaleForScrollView::reflect(eng::Reflect<ChangeScaleForScrollView>& r) {
    r.field("centerObj", &ChangeScaleForScrollView::centerObj);
}

void ChangeScaleForScrollView::onFrame() {
    eng::Node* c = centerObj.get();
    if (!c || GlobalDefine::screenRatioWidth <= 0.f) return;
    disOfCenterObj = std::fabs(c->toLocal(node()->pos()).x);
    // With a ratio width of 800, an item 160 units away gets 1.2 - 0.3 = 0.9.
    node()->setLocalScale(eng::vec3(1.2f - 1.5f * disOfCenterObj / GlobalDefine::screenRatioWidth));
}

}  // namespace city
