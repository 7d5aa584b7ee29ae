#include "game/gameui/MyVexuJoyStick.h"

#include "engine/core/Fields.h"

namespace city {

ENG_REGISTER(MyVexuJoyStick)

void MyVexuJoyStick::reflect(eng::Reflect<MyVexuJoyStick>& r) {
    // placeholder: the touch handling of the stick comes with the HUD; so far only the deflection is kept.
    r.field("position", &MyVexuJoyStick::position);
}

}  // namespace city
