/*
 * Copies the shared loading progress once on creation, advances that private copy each frame to
 * fill the bar, and tears down its own node at the end.
 */
#include "game/foundation/DeloadingController.h"

#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/scene/Scenes.h"
#include "game/foundation/GlobalInf.h"

namespace city {

void DeloadingController::reflect(eng::Reflect<DeloadingController>& r) {
    r.field("progressTxt", &DeloadingController::progressTxt)
        .field("valLine", &DeloadingController::valLine)
        .field("ff", &DeloadingController::ff);
}

void DeloadingController::onCreate() {
    showProgress = GlobalInf::loadingProgress;
}

void DeloadingController::onFrame() {
    // Destruction is deferred, so a further frame on a condemned node must not repeat the
    // teardown.
    if (node()->destroyPending()) return;
    showProgress += 2;
    if (valLine) valLine->setFill(static_cast<float>(showProgress) / 100.f);
    // An odd start skips 100: 45 climbs to 99, then 101.
    if (showProgress >= 100) {
        node()->setActiveTree(false);
        world().destroyLater(node());
        if (auto* scenes = engine().get<eng::Scenes>()) scenes->releaseUnused();
    }
}

ENG_REGISTER(DeloadingController)

}  // namespace city
