/*
 * Registers the base component and exposes its runFlag in edit mode.
 */
#include "authoring/tools/EditorBase.h"

#include "engine/core/Fields.h"

namespace city {

ENG_REGISTER(EditorBase)

void EditorBase::reflect(eng::Reflect<EditorBase>& r) {
    r.editMode().field("runFlag", &EditorBase::runFlag);
}

}  // namespace city
