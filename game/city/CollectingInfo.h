#pragma once
// One secret collectable of a block.
#include "engine/core/Fields.h"
#include "engine/math/Types.h"
#include "game/foundation/GameEnums.h"

namespace city {

class CollectingInfo {
  public:
    COLLECTTYPE type = COLLECTTYPE::HANDGUN;
    int index = 0;  ///< the piece's slot in the saved flags of its collection, 0 to 19
    eng::vec3 pos{0.f};

    static void reflect(eng::Reflect<CollectingInfo>& r) {
        r.field("type", &CollectingInfo::type)
            .field("index", &CollectingInfo::index)
            .field("pos", &CollectingInfo::pos);
    }
};

}  // namespace city
