#pragma once
// One block of the older grid: the roads touching it and the parked cars of the older format.
#include <vector>
#include "engine/core/Fields.h"

#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "game/city/RoadInfo.h"

namespace city {

class BlockDate {
  public:
    std::vector<eng::Ref<RoadInfo>> roadList;
    std::vector<eng::Ref<eng::Node>> carPos;

    static void reflect(eng::Reflect<BlockDate>& r) {
        r.field("roadList", &BlockDate::roadList).field("carPos", &BlockDate::carPos);
    }
};

}  // namespace city
