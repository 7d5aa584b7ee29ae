#pragma once
// The block slot a street prop is listed in: a prop that recycles itself empties it, so the block never
// recycles or re-materials an object the pool has handed to another block.
#include "game/city/BlockDateNew.h"

namespace city::propslot {

/// Empties entry slot of block's item list when it still holds n.
inline void Clear(BlockDateNew*& block, int& slot, const eng::Node* n) {
    if (block && slot >= 0 && slot < static_cast<int>(block->enableItemList.size()) &&
        block->enableItemList[static_cast<size_t>(slot)].get() == n)
        block->enableItemList[static_cast<size_t>(slot)] = nullptr;
    block = nullptr;
    slot = -1;
}

}  // namespace city::propslot
