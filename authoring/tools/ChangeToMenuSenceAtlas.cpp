#include "authoring/tools/ChangeToMenuSenceAtlas.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/ui/SpriteWidget.h"

namespace city {

ENG_REGISTER(ChangeToMenuSenceAtlas)

void ChangeToMenuSenceAtlas::reflect(eng::Reflect<ChangeToMenuSenceAtlas>& r) {
    r.editMode()
        .field("objRoot", &ChangeToMenuSenceAtlas::objRoot)
        .field("atlas", &ChangeToMenuSenceAtlas::atlas)
        .field("runFlag", &ChangeToMenuSenceAtlas::runFlag);
}

void ChangeToMenuSenceAtlas::onFrame() {
    if (runFlag) {
        runFlag = false;
        Run();
        eng::Log::debug("run");
    }
}

void ChangeToMenuSenceAtlas::Run() {
    Fun(objRoot.get());
}

void ChangeToMenuSenceAtlas::Fun(eng::Node* node) {
    if (!node) return;
    for (int i = 0; i < node->childCount(); ++i) {
        eng::Node* c = node->child(i);
        if (auto* s = c->find<eng::SpriteWidget>(); s && s->atlasName() != atlas) s->setAtlas(atlas);
        Fun(c);
    }
}

}  // namespace city
