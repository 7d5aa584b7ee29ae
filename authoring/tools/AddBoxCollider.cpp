#include "authoring/tools/AddBoxCollider.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxShape.h"

namespace city {

ENG_REGISTER(AddBoxCollider)

void AddBoxCollider::reflect(eng::Reflect<AddBoxCollider>& r) {
    r.editMode().field("root", &AddBoxCollider::root).field("runFlag", &AddBoxCollider::runFlag);
}

void AddBoxCollider::onFrame() {
    if (!runFlag) return;
    runFlag = false;
    Run();
}

void AddBoxCollider::Run() {
    eng::Node* r = root.get();
    if (!r) {
        eng::Log::error("AddBoxCollider: root is not set");
        return;
    }
    for (int i = 0; i < r->childCount(); ++i)
        for (int k = 0; k < r->child(i)->childCount(); ++k) r->child(i)->child(k)->add<eng::BoxShape>();
}

}  // namespace city
