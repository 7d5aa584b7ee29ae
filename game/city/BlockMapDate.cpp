/*
 * Turns a city position into a block of the older grid: GetBlockDate works out row and column by
 * integer division, and BlockAt checks them against the stored rows.
 */
#include "game/city/BlockMapDate.h"
#include "engine/core/Fields.h"

#include <cmath>

namespace city {

ENG_REGISTER(BlockMapDate)

void BlockMapDate::reflect(eng::Reflect<BlockMapDate>& r) {
    r.field("blockLine", &BlockMapDate::blockLine)
        .field("startX", &BlockMapDate::startX)
        .field("startY", &BlockMapDate::startY)
        .field("endX", &BlockMapDate::endX)
        .field("endY", &BlockMapDate::endY);
}

BlockDate* BlockMapDate::GetBlockDate(eng::vec3 pos) {
    // Written as a negated less-than so that NaN is refused too; the limit keeps both casts below
    // within what an int can hold.
    if (!(std::fabs(pos.x) < 1.0e9f) || !(std::fabs(pos.z) < 1.0e9f)) return nullptr;
    const int r = (static_cast<int>(pos.z) - startY) / 100;
    const int c = (static_cast<int>(pos.x) - startX) / 100;
    return BlockAt(c, r);
}

BlockDate* BlockMapDate::BlockAt(int column, int row) {
    if (row < 0 || row >= static_cast<int>(blockLine.size())) return nullptr;
    auto& line = blockLine[static_cast<size_t>(row)].blockLine;
    if (column < 0 || column >= static_cast<int>(line.size())) return nullptr;
    return &line[static_cast<size_t>(column)];
}

}  // namespace city
