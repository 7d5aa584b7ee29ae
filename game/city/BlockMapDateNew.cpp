/*
 * Finds the block of the current grid under a position, and publishes the first grid created as
 * the shared instance. Position lookups go through toCell, which turns one coordinate into a row
 * or column; GetBlockDate then relies on BlockAt for the bounds, whereas GetBlockIndex hands the
 * pair back unchecked.
 */
#include "game/city/BlockMapDateNew.h"
#include "engine/core/Fields.h"

#include <cmath>

#include "engine/core/Log.h"

namespace city {

ENG_REGISTER(BlockMapDateNew)

eng::Ref<BlockMapDateNew> BlockMapDateNew::instance;

void BlockMapDateNew::reflect(eng::Reflect<BlockMapDateNew>& r) {
    r.field("blockLine", &BlockMapDateNew::blockLine)
        .field("startX", &BlockMapDateNew::startX)
        .field("startY", &BlockMapDateNew::startY)
        .field("endX", &BlockMapDateNew::endX)
        .field("endY", &BlockMapDateNew::endY);
}

void BlockMapDateNew::onCreate() {
    if (!instance) instance = this;
}

namespace {
// int(v) as the lookup needs it, refusing values an int cannot hold (a body thrown far off the map).
bool toCell(float v, int start, int& cell) {
    if (!(std::fabs(v) < 1.0e9f)) return false;
    // With start -500, v = -320.5 becomes -320, then 180 / 100 = 1. Truncation also gives cell 0
    // to positions less than 100 before the start.
    cell = (static_cast<int>(v) - start) / 100;
    return true;
}
}  // namespace

BlockDateNew* BlockMapDateNew::GetBlockDate(eng::vec3 pos) {
    int r = 0, c = 0;
    if (!toCell(pos.z, startY, r) || !toCell(pos.x, startX, c)) return nullptr;
    return BlockAt(c, r);
}

std::optional<eng::vec2> BlockMapDateNew::GetBlockIndex(eng::vec3 pos) const {
    int r = 0, c = 0;
    if (!toCell(pos.z, startY, r) || !toCell(pos.x, startX, c)) return std::nullopt;
    return eng::vec2(static_cast<float>(c), static_cast<float>(r));
}

BlockDateNew* BlockMapDateNew::BlockAt(int column, int row) {
    if (row < 0 || row >= Rows() || column < 0 || column >= Columns()) {
        eng::Log::once("BlockMapDateNew.offGrid", "block lookup off the grid: no block");
        return nullptr;
    }
    auto& line = blockLine[static_cast<size_t>(row)].blockLine;
    if (column >= static_cast<int>(line.size())) return nullptr;  // a short row in damaged data
    // The pointer leads into the row's vector, so it dies when the lists are resized.
    return &line[static_cast<size_t>(column)];
}

}  // namespace city
