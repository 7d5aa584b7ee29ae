/*
 * Multiplies the node's x scale by screenWordFit, keeps y and sets z to 1 whatever it was;
 * initFlag stops a second call from stretching it again.
 */
#include "game/gameui/VexuFitWord.h"

#include "engine/core/Fields.h"
#include "engine/core/Node.h"
#include "game/foundation/GlobalDefine.h"

namespace city {

ENG_REGISTER(VexuFitWord)

void VexuFitWord::reflect(eng::Reflect<VexuFitWord>& r) {
    r.field("initFlag", &VexuFitWord::initFlag);
}

void VexuFitWord::onCreate() {
    if (initFlag) return;
    initFlag = true;
    const eng::vec3 s = node()->localScale();
    node()->setLocalScale(eng::vec3(s.x * GlobalDefine::screenWordFit, s.y, 1.f));
}

}  // namespace city
