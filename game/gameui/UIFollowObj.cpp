/*
 * Projects the target's world position through a view in the late-frame step and writes the scaled
 * result to this component's own node.
 */
#include "game/gameui/UIFollowObj.h"

#include "engine/core/Fields.h"
#include "engine/core/Node.h"
#include "engine/render/View.h"
#include "game/foundation/GlobalDefine.h"

namespace city {

ENG_REGISTER(UIFollowObj)

void UIFollowObj::reflect(eng::Reflect<UIFollowObj>& r) {
    r.field("targetObj", &UIFollowObj::targetObj).field("cam", &UIFollowObj::cam);
}

void UIFollowObj::onLateFrame() {
    eng::Node* target = targetObj.get();
    const eng::View* view = cam ? cam.get() : eng::View::primary();
    if (!target || !view) return;  // nothing to follow: stay where it is
    pos = view->worldToView(target->pos());
    // A pos.y of 0.5 becomes 240; z is forced to 0, so pos.z never shifts the element.
    node()->setLocalPos(eng::vec3(pos.x * GlobalDefine::screenRatioWidth, pos.y * 480.f, 0.f));
}

}  // namespace city
