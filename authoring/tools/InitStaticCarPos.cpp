/*
 * Rebuilds the grid's parked-car lists from the children of carStaticPosRoot each time runFlag is
 * raised.
 */
#include "authoring/tools/InitStaticCarPos.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"

namespace city {

ENG_REGISTER(InitStaticCarPos)

void InitStaticCarPos::reflect(eng::Reflect<InitStaticCarPos>& r) {
    r.editMode()
        .field("carStaticPosRoot", &InitStaticCarPos::carStaticPosRoot)
        .field("blockDate", &InitStaticCarPos::blockDate)
        .field("runFlag", &InitStaticCarPos::runFlag);
}

void InitStaticCarPos::onFrame() {
    if (!runFlag) return;
    runFlag = false;
    InitStaticPos();
}

void InitStaticCarPos::InitStaticPos() {
    BlockMapDate* map = blockDate.get();
    eng::Node* root = carStaticPosRoot.get();
    // Checked before anything is cleared, so a run with a missing reference leaves the existing
    // lists as they were.
    if (!map || !root) {
        eng::Log::error("InitStaticCarPos: carStaticPosRoot or blockDate is not set");
        return;
    }
    // All blocks are emptied first, so a repeat run does not list a car twice and a car that has
    // moved leaves no entry in its old block.
    for (auto& line : map->blockLine)
        for (auto& b : line.blockLine) b.carPos.clear();
    for (int i = 0; i < root->childCount(); ++i) {
        eng::Node* c = root->child(i);
        BlockDate* b = map->GetBlockDate(c->pos());
        if (!b) {
            eng::Log::error("InitStaticCarPos: " + c->path() + " stands off the grid; skipped");
            continue;
        }
        b->carPos.push_back(c);
    }
}

}  // namespace city
