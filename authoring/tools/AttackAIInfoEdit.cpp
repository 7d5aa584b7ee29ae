#include "authoring/tools/AttackAIInfoEdit.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"

namespace city {

ENG_REGISTER(AttackAIInfoEdit)

void AttackAIInfoEdit::reflect(eng::Reflect<AttackAIInfoEdit>& r) {
    r.editMode().field("mapDate", &AttackAIInfoEdit::mapDate).field("runFlag", &AttackAIInfoEdit::runFlag);
}

void AttackAIInfoEdit::onFrame() {
    if (runFlag) {
        runFlag = false;
        eng::Log::debug("run");
    }
}

}  // namespace city
