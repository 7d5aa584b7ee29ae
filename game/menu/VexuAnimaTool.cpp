/*
 * Copies the animated pos, rot and sc onto its node late in the frame while flag is set;
 * SetFinalState writes the final values through the same conversion.
 */
#include "game/menu/VexuAnimaTool.h"

#include "engine/core/Fields.h"
#include "engine/core/Node.h"
#include "game/foundation/GlobalDefine.h"

namespace city {

void VexuAnimaTool::reflect(eng::Reflect<VexuAnimaTool>& r) {
    r.field("flag", &VexuAnimaTool::flag)
        .field("pos", &VexuAnimaTool::pos, true)
        .field("rot", &VexuAnimaTool::rot, true)
        .field("sc", &VexuAnimaTool::sc, true)
        .field("finalPos", &VexuAnimaTool::finalPos)
        .field("finalRot", &VexuAnimaTool::finalRot)
        .field("finalSc", &VexuAnimaTool::finalSc);
}

eng::vec3 VexuAnimaTool::ToLocal(eng::vec3 p) {
    // On a UI 853.33 wide, x = 0.5 gives 426.67 and y = 0.25 gives 120.
    return {p.x * GlobalDefine::screenRatioWidth, p.y * 480.f, 0.f};
}

void VexuAnimaTool::Apply(eng::vec3 p, eng::vec3 r, eng::vec3 s) {
    node()->setLocalPos(ToLocal(p));
    node()->setLocalEuler(r);
    node()->setLocalScale(s);
}

void VexuAnimaTool::onLateFrame() {
    if (flag) Apply(pos, rot, sc);
}

void VexuAnimaTool::SetFinalState() {
    // Works with flag off too; with flag on, the next late frame overwrites it.
    Apply(finalPos, finalRot, finalSc);
}

ENG_REGISTER(VexuAnimaTool)

}  // namespace city
