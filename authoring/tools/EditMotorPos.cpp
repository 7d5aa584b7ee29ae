/*
 * Stores the position and rotation of root's children in the blocks they stand in. onFrame starts
 * Run or Clear from its own flag; with both set in one frame Clear comes last and leaves the lists
 * empty. Run only appends, so a second Run without a Clear lists the same children twice.
 */
#include "authoring/tools/EditMotorPos.h"

#include <string>

#include "authoring/tools/BlockToolSupport.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"

namespace city {

ENG_REGISTER(EditMotorPos)

void EditMotorPos::reflect(eng::Reflect<EditMotorPos>& r) {
    r.editMode()
        .field("mapData", &EditMotorPos::mapData)
        .field("root", &EditMotorPos::root)
        .field("runFlag", &EditMotorPos::runFlag)
        .field("clearFlag", &EditMotorPos::clearFlag);
}

void EditMotorPos::onFrame() {
    if (runFlag) {
        runFlag = false;
        eng::Log::debug("Run");
        Run();
    }
    if (clearFlag) {
        clearFlag = false;
        eng::Log::debug("Clear");
        Clear();
    }
}

void EditMotorPos::Run() {
    BlockMapDateNew* map = mapData.get();
    eng::Node* r = root.get();
    if (!map || !r) {
        eng::Log::error("EditMotorPos: mapData or root is not set");
        return;
    }
    for (int i = 0; i < r->childCount(); ++i) {
        eng::Node* c = r->child(i);
        BlockDateNew* b = map->GetBlockDate(c->pos());
        if (!b) {
            eng::Log::error("EditMotorPos: " + c->path() + " stands off the grid; skipped");
            continue;
        }
        // motorPos and motorRot run in parallel: entry i of both belongs to the same child, so
        // they must be filled and cleared together.
        b->motorPos.push_back(c->pos());
        b->motorRot.push_back(c->rot());
    }
}

void EditMotorPos::Clear() {
    BlockMapDateNew* map = mapData.get();
    if (!map) return;
    for (auto& line : map->blockLine)
        for (auto& b : line.blockLine) {
            b.motorPos.clear();
            b.motorRot.clear();
        }
}

}  // namespace city
