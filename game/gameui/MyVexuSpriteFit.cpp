/*
 * Registers the component and exposes its single field by name; it has no frame or start-up code.
 */
#include "game/gameui/MyVexuSpriteFit.h"

#include "engine/core/Fields.h"
#include "engine/ui/Widget.h"

namespace city {

ENG_REGISTER(MyVexuSpriteFit)

void MyVexuSpriteFit::reflect(eng::Reflect<MyVexuSpriteFit>& r) {
    r.field("container", &MyVexuSpriteFit::container);
}

}  // namespace city
