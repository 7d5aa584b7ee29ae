/*
 * Makes the wall entries stored in the map data visible in the scene. A tick of runFlag starts one
 * Run, which goes through lines, blocks and walls in stored order and spawns one copy per wall as
 * a child of this component's node. Run does not remove copies made earlier, so a second run adds
 * another set.
 */
#include "authoring/tools/ShowPlayerWall.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/scene/Spawn.h"

namespace city {

ENG_REGISTER(ShowPlayerWall)

void ShowPlayerWall::reflect(eng::Reflect<ShowPlayerWall>& r) {
    r.editMode()
        .field("mapData", &ShowPlayerWall::mapData)
        .field("source", &ShowPlayerWall::source)
        .field("temp", &ShowPlayerWall::temp)
        .field("runFlag", &ShowPlayerWall::runFlag);
}

void ShowPlayerWall::onFrame() {
    if (!runFlag) return;
    runFlag = false;
    eng::Log::debug("Run");
    Run();
}

void ShowPlayerWall::Run() {
    BlockMapDateNew* map = mapData.get();
    if (!map || !source) {
        eng::Log::error("ShowPlayerWall: mapData or source is not set");
        return;
    }
    for (auto& line : map->blockLine)
        for (auto& b : line.blockLine)
            for (const PlayerWallInfo& w : b.playerWall) {
                eng::Node* copy = eng::spawn(source, node());
                // A failed spawn ends the whole run, not just this wall; temp then still holds the
                // last copy that succeeded.
                if (!copy) return;
                copy->setPos(w.position);
                copy->setLocalEuler(w.rotation);
                temp = copy;
            }
}

}  // namespace city
