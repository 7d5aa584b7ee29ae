#include "authoring/tools/ChangeName.h"

#include <string>

#include "authoring/tools/BlockToolSupport.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"

namespace city {

ENG_REGISTER(ChangeName)

void ChangeName::reflect(eng::Reflect<ChangeName>& r) {
    r.editMode().field("root", &ChangeName::root).field("runFlag", &ChangeName::runFlag);
}

void ChangeName::onFrame() {
    if (runFlag) {
        runFlag = false;
        eng::Log::debug("run");
        Run();
    }
}

void ChangeName::Run() {
    eng::Node* r = root.get();
    if (!r) return;
    for (int i = 0; i < r->childCount(); ++i)
        if (r->child(i)->name() == "dongqingshu") r->child(i)->setName("xiaoludeng");
}

}  // namespace city
