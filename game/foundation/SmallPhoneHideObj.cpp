/*
 * Deactivates the node's whole tree on each enable while the small-phone flag is set.
 */
#include "game/foundation/SmallPhoneHideObj.h"

#include "engine/core/Node.h"
#include "game/foundation/GlobalDefine.h"

namespace city {

void SmallPhoneHideObj::onEnabled() {
    if (GlobalDefine::smallPhoneFlag) node()->setActiveTree(false);
}

ENG_REGISTER(SmallPhoneHideObj)

}  // namespace city
