#pragma once
// The toolkit's record of one finger. Records live in a table by finger id and are never freed, so a
// stored pointer stays valid and keeps following the finger; after release it keeps its last values.
#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "engine/math/Types.h"

namespace eng {

struct TouchRecord {
    int fingerId = -1;
    vec2 pos{0.f};      ///< pixels from the bottom left
    vec2 lastPos{0.f};  ///< position in the previous frame
    vec2 delta{0.f};    ///< pos - lastPos
    Ref<Node> pressed;  ///< the node the finger pressed (none when it landed on no box)
    bool down = false;
    vec2 pressPos{0.f};  ///< where the finger went down
    float travel = 0.f;  ///< farthest distance from pressPos so far, pixels
};

}  // namespace eng
