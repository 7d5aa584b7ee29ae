#pragma once
// The older block grid, read only by the authoring tools.
#include <vector>

#include "engine/core/Comp.h"
#include "engine/math/Types.h"
#include "game/city/BlockLine.h"

namespace city {

class BlockMapDate : public eng::Comp {
    ENG_COMP(BlockMapDate, eng::Comp)
  public:
    std::vector<BlockLine> blockLine;
    int startX = 0;
    int startY = 0;
    int endX = 0;
    int endY = 0;

    /// The block under pos by the same truncating lookup as the current grid; null outside the grid.
    BlockDate* GetBlockDate(eng::vec3 pos);
    /// Block at (column, row), or null.
    BlockDate* BlockAt(int column, int row);

    static void reflect(eng::Reflect<BlockMapDate>& r);
};

}  // namespace city
