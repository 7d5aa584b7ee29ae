/*
 * Loads each arena template by its path, spawns it under a suspended node of the checked world and
 * appends a message for each fault. The paths of ArenaBake drive the main loop. An arena is told
 * apart by the info component on its root, whose own Check runs first and whose waves then go
 * through checkWaves against the stats table. The target motorbike and the overlay are spawned
 * under the same node, and destroying it at the end takes everything out of the world again.
 */
#include "authoring/bake/ArenaChecks.h"

#include "authoring/bake/ArenaBake.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Spawn.h"
#include "game/ai/AIInfoList.h"
#include "game/city/RoadPointInfo.h"
#include "game/missions/FightingModeInfo.h"
#include "game/missions/RobCarModeController.h"
#include "game/missions/RobCarUIRoot.h"
#include "game/missions/RobMotorModeController.h"
#include "game/missions/SurvivalModeInfo.h"
#include "game/player/VechicleController.h"

namespace city::bake {

namespace {
// The first list in root order wins. Null when the world has none, and checkWaves then reports
// each entry it tests.
AIInfoList* statsOf(eng::World& w) {
    for (eng::Node* r : w.roots())
        if (AIInfoList* t = r->findBelow<AIInfoList>(true)) return t;
    return nullptr;
}

// Falls back to the usual place under templates/, so a missing arena is still reported with the
// file it was expected in.
std::string fileOf(const std::string& path) {
    return eng::res().find(path, "template").value_or("templates/" + path + ".json");
}

// firstOnly limits the test to wave 0 of each group; the loop over waves then ends after one step.
void checkWaves(const std::string& file, const std::vector<NPCGroupInfo>& groups, bool firstOnly,
                const AIInfoList* stats, std::vector<std::string>& errors) {
    for (size_t g = 0; g < groups.size(); ++g)
        for (size_t w = 0; w < groups[g].waveInfoList.size() && (!firstOnly || w == 0); ++w)
            for (const WaveAIList& e : groups[g].waveInfoList[w].waveAIList)
                if (!stats || !stats->GetAIInfo(static_cast<int>(e.typeIndex), e.level))
                    errors.push_back(file + ": group " + std::to_string(g) + " wave " + std::to_string(w) +
                                     " names kind " + std::to_string(static_cast<int>(e.typeIndex)) +
                                     " level " + std::to_string(e.level) + ", which has no stats row");
}
}  // namespace

void ArenaChecks::Arenas(const CityCheckInput& in, std::vector<std::string>& errors) {
    const AIInfoList* stats = statsOf(in.world);
    // Built under a held node: nothing of an arena runs, and all of it goes again at the end.
    eng::Node* holder = in.world.createSuspended("ArenaCheck");
    for (const std::string& path : ArenaBake::Paths()) {
        const std::string file = fileOf(path);
        eng::Ref<eng::Template> t = eng::res().tmpl(path);
        // A template that can't be loaded and one that can't be spawned both give null here, and
        // the loop goes on with the next arena.
        eng::Node* arena = t ? eng::spawn(in.world, t, holder) : nullptr;
        if (!arena) {
            errors.push_back(file + ": the arena \"" + path + "\" is missing");
            continue;
        }
        if (const SurvivalModeInfo* s = arena->find<SurvivalModeInfo>()) {
            if (std::string fault = s->Check(); !fault.empty())
                errors.push_back(file + ": SurvivalModeInfo: " + fault);
            checkWaves(file, s->npcGroupList, false, stats, errors);
        } else if (const FightingModeInfo* f = arena->find<FightingModeInfo>()) {
            if (std::string fault = f->Check(); !fault.empty())
                errors.push_back(file + ": FightingModeInfo: " + fault);
            // Assassination and robbery arenas both carry this component, and only the first wave
            // of each group is tested for them.
            checkWaves(file, f->npcGroupList, true, stats, errors);
            // An empty reference is passed over here; the warning is for a point that exists and
            // has no link, and it adds nothing to errors.
            for (size_t g = 0; g < f->startPointList.size(); ++g)
                if (const RoadPointInfo* p = f->startPointList[g].get(); p && p->linkPoint.empty())
                    eng::Log::warn(file + ": startPointList[" + std::to_string(g) +
                                   "] has no link; its guards keep their post");
        } else {
            errors.push_back(file + ": the arena \"" + path + "\" has no arena component on its root");
        }
    }
    const std::string bikePath = RobMotorModeController::kTargetMotorPath;
    eng::Ref<eng::Template> bikeT = eng::res().tmpl(bikePath);
    eng::Node* bike = bikeT ? eng::spawn(in.world, bikeT, holder) : nullptr;
    // Null covers three cases: no template, nothing spawned, or no controller on the node. The
    // flag is read only once v is known to exist.
    const VechicleController* v = bike ? bike->find<VechicleController>() : nullptr;
    if (!v)
        errors.push_back(fileOf(bikePath) + ": the target motorbike \"" + bikePath + "\" is missing");
    else if (!v->targetMotorFlag)
        errors.push_back(fileOf(bikePath) + ": the target motorbike has targetMotorFlag clear");
    const std::string overlayPath = RobCarModeController::kOverlayPath;
    eng::Ref<eng::Template> overlayT = eng::res().tmpl(overlayPath);
    eng::Node* overlay = overlayT ? eng::spawn(in.world, overlayT, holder) : nullptr;
    if (!overlay || !overlay->find<RobCarUIRoot>())
        errors.push_back(fileOf(overlayPath) + ": the car robbery's overlay \"" + overlayPath + "\" is " +
                         (overlay ? "without its RobCarUIRoot" : "missing"));
    // Has to stay last: the arenas, the bike and the overlay all hang below holder, so the
    // pointers to them are dead after this.
    in.world.destroyNow(holder);
}

}  // namespace city::bake
