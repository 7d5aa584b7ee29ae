#include "game/gameui/MyJoyStick.h"

#include <algorithm>

#include "engine/core/Fields.h"

namespace city {

ENG_REGISTER(MyJoyStick)

void MyJoyStick::reflect(eng::Reflect<MyJoyStick>& r) {
    r.field("centerInch", &MyJoyStick::centerInch)
        .field("joyBtSizeInch", &MyJoyStick::joyBtSizeInch)
        .field("radiusInch", &MyJoyStick::radiusInch)
        .field("inchSizeList", &MyJoyStick::inchSizeList)
        .field("factorList", &MyJoyStick::factorList);
}

float MyJoyStick::getFactorByInch(float inch) const {
    const size_t n = std::min(inchSizeList.size(), factorList.size());
    for (size_t i = 0; i < n; ++i)
        if (inchSizeList[i] > inch) return factorList[i];
    return 1.f;
}

void MyJoyStick::onDisabled() {
    position = eng::vec2(0.f);
}

}  // namespace city
