#include "authoring/tools/AddWordFitEdit.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/ui/TextWidget.h"
#include "game/gameui/VexuFitWord.h"

namespace city {

ENG_REGISTER(AddWordFitEdit)

void AddWordFitEdit::reflect(eng::Reflect<AddWordFitEdit>& r) {
    r.editMode().field("root", &AddWordFitEdit::root).field("runFlag", &AddWordFitEdit::runFlag);
}

void AddWordFitEdit::onFrame() {
    if (runFlag) {
        runFlag = false;
        Run(root.get());
        eng::Log::debug("run");
    }
}

void AddWordFitEdit::Run(eng::Node* node) {
    if (!node) return;
    for (int i = 0; i < node->childCount(); ++i) {
        eng::Node* c = node->child(i);
        if (c->find<eng::TextWidget>() && !c->find<VexuFitWord>()) c->add<VexuFitWord>();
        Run(c);
    }
}

}  // namespace city
