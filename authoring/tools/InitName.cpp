/*
 * When runFlag is raised, walks the children of root in order and logs their mesh names, giving up
 * at the first one without a MeshDraw.
 */
#include "authoring/tools/InitName.h"

#include <string>

#include "authoring/tools/BlockToolSupport.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"

namespace city {

ENG_REGISTER(InitName)

void InitName::reflect(eng::Reflect<InitName>& r) {
    r.editMode().field("root", &InitName::root).field("runFlag", &InitName::runFlag);
}

void InitName::onFrame() {
    if (runFlag) {
        runFlag = false;
        Step();
    }
}

void InitName::Step() {
    eng::Node* r = root.get();
    if (!r) return;
    // With three children this visits 0 and 1; with one or none it logs nothing.
    for (int i = 0; i + 1 < r->childCount(); ++i) {
        auto* d = r->child(i)->find<eng::MeshDraw>();
        if (!d) {
            eng::Log::error("InitName: " + r->child(i)->path() + " has no mesh");
            return;
        }
        eng::Log::debug(d->mesh);
    }
}

}  // namespace city
