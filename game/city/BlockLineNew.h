#pragma once
// One row of the block grid; column c covers x from startX + 100 c.
#include <vector>
#include "engine/core/Fields.h"

#include "game/city/BlockDateNew.h"

namespace city {

class BlockLineNew {
  public:
    std::vector<BlockDateNew> blockLine;

    static void reflect(eng::Reflect<BlockLineNew>& r) { r.field("blockLine", &BlockLineNew::blockLine); }
};

}  // namespace city
