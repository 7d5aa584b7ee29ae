/*
 * Multiplies by GlobalDefine::screenWidthFit; truncation drops the fraction toward zero, so -3.7
 * becomes -3, not -4.
 */
#include "game/gameui/ScreenFit.h"

#include <cmath>

#include "game/foundation/GlobalDefine.h"

namespace city {

float ScreenFit::Width(float v, Cut cut) {
    const float f = v * GlobalDefine::screenWidthFit;
    return cut == Cut::Truncate ? std::trunc(f) : f;
}

int ScreenFit::WidthInt(float v) {
    return static_cast<int>(Width(v, Cut::Truncate));
}

}  // namespace city
