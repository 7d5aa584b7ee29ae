/*
 * Converts the two fractions to a local position in a UI space 480 units high, so a y of 0.5
 * becomes 240, then logs the result. The node's previous z is replaced by 0.
 */
#include "game/gameui/MyVexuFitPos.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/ui/NumberFormat.h"
#include "game/foundation/GlobalDefine.h"

namespace city {

ENG_REGISTER(MyVexuFitPos)

void MyVexuFitPos::reflect(eng::Reflect<MyVexuFitPos>& r) {
    r.field("pos", &MyVexuFitPos::pos);
}

void MyVexuFitPos::onStart() {
    const eng::vec3 p(pos.x * GlobalDefine::screenRatioWidth, pos.y * 480.f, 0.f);
    node()->setLocalPos(p);
    eng::Log::debug("fitPos : (" + eng::fmtShort(p.x) + ", " + eng::fmtShort(p.y) + ", " +
                    eng::fmtShort(p.z) + ")");
}

}  // namespace city
