/*
 * Copies poses from level objects in the scene into the drivingLevel entries of a
 * DrivingModeController. Setting runFlag makes onFrame call Run once, which counts through root's
 * children and lets InitLevel find each level by name. InitLevel writes an entry only after all
 * its parts were found.
 */
#include "authoring/tools/EditDrivingLevel.h"

#include <string>
#include <utility>
#include <vector>

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"

namespace city {

ENG_REGISTER(EditDrivingLevel)

void EditDrivingLevel::reflect(eng::Reflect<EditDrivingLevel>& r) {
    r.editMode()
        .field("root", &EditDrivingLevel::root)
        .field("drivingModeController", &EditDrivingLevel::drivingModeController)
        .field("runFlag", &EditDrivingLevel::runFlag);
}

void EditDrivingLevel::onFrame() {
    if (runFlag) {
        runFlag = false;
        Run();
        eng::Log::debug("run");
    }
}

bool EditDrivingLevel::Run() {
    eng::Node* r = root.get();
    if (!r || !drivingModeController) {
        eng::Log::error("EditDrivingLevel: root or drivingModeController is none");
        return false;
    }
    // The index is both the object's name and its slot in drivingLevel. With three children, "0",
    // "1" and "2" must exist, in whatever order they stand under root.
    for (int i = 0; i < r->childCount(); ++i)
        if (!InitLevel(i)) return false;
    return true;
}

bool EditDrivingLevel::InitLevel(int i) {
    DrivingModeController* mode = drivingModeController.get();
    eng::Node* r = root.get();
    if (!mode || !r) return false;
    eng::Node* level = r->findChild(std::to_string(i));
    if (!level) {
        eng::Log::error("EditDrivingLevel: " + r->path() + " has no level \"" + std::to_string(i) + "\"");
        return false;
    }
    eng::Log::debug(level->name());
    // drivingLevel is not grown here, so for i = 2 it must already hold at least three entries.
    if (static_cast<int>(mode->drivingLevel.size()) <= i) {
        eng::Log::error("EditDrivingLevel: " + mode->node()->path() + ": drivingLevel holds " +
                        std::to_string(mode->drivingLevel.size()) + " levels, " + r->path() + " has " +
                        std::to_string(r->childCount()));
        return false;
    }
    eng::Node* start = level->findChild("Start");
    if (!start) {
        eng::Log::error("EditDrivingLevel: " + level->path() + " has no \"Start\"");
        return false;
    }
    // Read everything first, so a level with a missing cube keeps what it had.
    std::vector<eng::vec3> points;
    // One child is taken to be "Start" and the rest cubes: with five children k runs from 0 to 3,
    // so "Cube0" to "Cube3" must exist. An extra child of another name raises the count and makes
    // the level fail.
    for (int k = 0; k + 1 < level->childCount(); ++k) {
        eng::Node* cube = level->findChild("Cube" + std::to_string(k));
        if (!cube) {
            eng::Log::error("EditDrivingLevel: " + level->path() + " has no \"Cube" + std::to_string(k) +
                            "\"");
            return false;
        }
        points.push_back(cube->pos());
    }
    DrivingPos& d = mode->drivingLevel[static_cast<size_t>(i)];
    d.startPos = start->pos();
    d.startAngle = start->euler();
    d.posList = std::move(points);
    return true;
}

}  // namespace city
