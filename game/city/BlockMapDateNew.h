#pragma once
// The city's grid of 100-unit blocks. Row r covers z from startY + 100 r, column c covers x from startX + 100
// c.
#include <optional>
#include <vector>

#include "engine/core/Comp.h"
#include "engine/core/Ref.h"
#include "engine/math/Types.h"
#include "game/city/BlockLineNew.h"

namespace city {

class BlockMapDateNew : public eng::Comp {
    ENG_COMP(BlockMapDateNew, eng::Comp)
  public:
    std::vector<BlockLineNew> blockLine;
    int startX = 0;
    int startY = 0;
    int endX = 0;  ///< unread
    int endY = 0;  ///< unread
    static eng::Ref<BlockMapDateNew> instance;

    /// The block under pos: row (int(z) - startY) / 100, column (int(x) - startX) / 100, both truncated
    /// toward zero. Null for a position outside the grid.
    BlockDateNew* GetBlockDate(eng::vec3 pos);
    /// The same (column, row) pair as floats, unbounded; none for a coordinate an int cannot hold (NaN, or a
    /// body thrown far off the map), which callers skip.
    std::optional<eng::vec2> GetBlockIndex(eng::vec3 pos) const;
    /// Block at (column, row), or null outside the grid.
    BlockDateNew* BlockAt(int column, int row);
    int Rows() const { return static_cast<int>(blockLine.size()); }
    /// Columns of the grid, taken from row 0.
    int Columns() const { return blockLine.empty() ? 0 : static_cast<int>(blockLine[0].blockLine.size()); }

    void onCreate() override;
    static void reflect(eng::Reflect<BlockMapDateNew>& r);
};

}  // namespace city
