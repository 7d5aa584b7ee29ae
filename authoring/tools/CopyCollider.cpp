#include "authoring/tools/CopyCollider.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/scene/Spawn.h"

namespace city {

ENG_REGISTER(CopyCollider)

void CopyCollider::reflect(eng::Reflect<CopyCollider>& r) {
    r.editMode()
        .field("source", &CopyCollider::source)
        .field("target", &CopyCollider::target)
        .field("runflag", &CopyCollider::runflag);
}

void CopyCollider::onFrame() {
    if (!runflag) return;
    runflag = false;
    Run();
}

namespace {
eng::Node* childNamed(eng::Node* parent, const std::string& name) {
    for (int i = 0; parent && i < parent->childCount(); ++i)
        if (parent->child(i)->name() == name) return parent->child(i);
    return nullptr;
}
}  // namespace

void CopyCollider::Run() {
    eng::Node* from = source.get();
    eng::Node* to = target.get();
    if (!from || !to) {
        eng::Log::error("CopyCollider: source or target is not set");
        return;
    }
    for (int a = 0; a < from->childCount(); ++a) {
        eng::Node* A = from->child(a);
        eng::Node* toA = childNamed(to, A->name());
        if (!toA) {
            eng::Log::error("CopyCollider: target has no " + A->name() + "; stopped");
            return;
        }
        for (int b = 0; b < A->childCount(); ++b) {
            eng::Node* B = A->child(b);
            eng::Node* toB = childNamed(toA, B->name());
            if (!toB)
                eng::Log::warn("CopyCollider: " + toA->path() + " has no " + B->name() +
                               "; its copies go to the top of the scene");
            for (int c = 0; c < B->childCount(); ++c) {
                eng::Node* C = B->child(c);
                eng::Node* copy = eng::spawn(C, toB);
                copy->setName(C->name());
                copy->setLocalPose(C->localPos(), C->localRot());
            }
        }
    }
}

}  // namespace city
