#pragma once
// One row of the older block grid.
#include <vector>
#include "engine/core/Fields.h"

#include "game/city/BlockDate.h"

namespace city {

class BlockLine {
  public:
    std::vector<BlockDate> blockLine;

    static void reflect(eng::Reflect<BlockLine>& r) { r.field("blockLine", &BlockLine::blockLine); }
};

}  // namespace city
