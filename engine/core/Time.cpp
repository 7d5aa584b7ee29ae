#include "engine/core/Time.h"

#include <cmath>
#include <string>

#include "engine/core/Log.h"

namespace eng {

void Time::setScale(float s) {
    // A NaN scale would poison every clock from the next frame on; a negative one would run time backwards.
    if (!std::isfinite(s) || s < 0.f) {
        Log::error("time scale " + std::to_string(s) + " refused: it must be a finite number of at least 0");
        return;
    }
    scale_ = s;
}

}  // namespace eng
