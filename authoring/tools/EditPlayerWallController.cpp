/*
 * Rebuilds the playerWall list of the map's blocks from the nodes under rootObj. Run goes through
 * the grid row by row, gets the nodes for a block from GetPlayerWallList and stores their
 * positions and Euler angles. One set, seen, is shared by all these calls and handed to
 * WarnLeftOut, which therefore has to come after the loop.
 */
#include "authoring/tools/EditPlayerWallController.h"

#include <string>

#include "authoring/tools/BlockToolSupport.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"

namespace city {

ENG_REGISTER(EditPlayerWallController)

void EditPlayerWallController::reflect(eng::Reflect<EditPlayerWallController>& r) {
    r.editMode()
        .field("rootObj", &EditPlayerWallController::rootObj)
        .field("mapData", &EditPlayerWallController::mapData)
        .field("runFlag", &EditPlayerWallController::runFlag);
}

void EditPlayerWallController::onFrame() {
    if (runFlag) {
        runFlag = false;
        Run();
    }
}

void EditPlayerWallController::Run() {
    BlockMapDateNew* map = mapData.get();
    eng::Node* root = rootObj.get();
    if (!map || !root) {
        eng::Log::error("EditPlayerWallController: mapData or rootObj is not set");
        return;
    }
    std::unordered_set<const eng::Node*> seen;
    std::vector<eng::Node*> list;
    for (int y = 0; y < map->Rows(); ++y)
        for (int x = 0; x < static_cast<int>(map->blockLine[static_cast<size_t>(y)].blockLine.size()); ++x) {
            BlockDateNew* b = map->BlockAt(x, y);
            GetPlayerWallList(x, y, list, seen);
            // Emptying the list first makes a repeated run replace the walls instead of adding
            // them again.
            b->playerWall.clear();
            for (eng::Node* o : list) b->playerWall.push_back({o->pos(), o->euler()});
        }
    blocktools::WarnLeftOut("EditPlayerWallController", *root, seen);
}

void EditPlayerWallController::GetPlayerWallList(int x, int y, std::vector<eng::Node*>& list,
                                                 std::unordered_set<const eng::Node*>& seen) {
    // Both refs are dereferenced without a test, so they must be set before this is called; Run
    // checks them first.
    blocktools::GetBuildingList(*mapData, *rootObj, x, y, list, &seen);
}

}  // namespace city
