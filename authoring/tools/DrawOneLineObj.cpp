/*
 * Registers a component whose reflection sets edit mode and nothing else.
 */
#include "authoring/tools/DrawOneLineObj.h"

namespace city {

ENG_REGISTER(DrawOneLineObj)

void DrawOneLineObj::reflect(eng::Reflect<DrawOneLineObj>& r) {
    r.editMode();
}

}  // namespace city
