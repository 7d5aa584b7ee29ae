/*
 * Checks the mission records of the city's TaskLabelController, one list per game mode, against
 * each other and against the reward table, the driving routes and the skill-driving tracks.
 * Records looks up the three components once, then runs every test on each record, so one bad
 * record can give several messages. Each message names the list and the position, as in
 * "robMotorTaskInfo[2]".
 */
#include "authoring/bake/MissionChecks.h"

#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Template.h"
#include "game/city/GameController.h"
#include "game/foundation/TaskRewardInfoList.h"
#include "game/missions/DrivingModeController.h"
#include "game/missions/SkillDrivingMode.h"
#include "game/missions/TaskLabelController.h"

namespace city::bake {

namespace {
// The last guided step a player can pass: gates at or below it are all offered once the guidance is done.
constexpr int kLastNewUserGate = 10;
// Limit for stateIndex, as the constant above is for newStateIndex. A gate equal to its limit
// still passes.
constexpr int kLastReturningGate = 7;

// Returns the first match in root order, or null; further components of the type are not looked
// at.
template <class T>
T* findIn(eng::World& w) {
    for (eng::Node* r : w.roots())
        if (T* t = r->findBelow<T>(true)) return t;
    return nullptr;
}

// Gives the field name for messages, so that a fault points at the list to edit. A mode added to
// the loop in Records needs a case here, or its messages will read "?".
const char* ListName(GAMEMODE m) {
    switch (m) {
        case GAMEMODE::DRIVING0:
            return "drivingTaskInfo";
        case GAMEMODE::DELIVER:
            return "deliverTaskInfo";
        case GAMEMODE::SURVIVAL:
            return "survivalTaskInfo";
        case GAMEMODE::SLOT:
            return "slotTaskInfo";
        case GAMEMODE::GUNKILLING:
            return "gunKillingTaskInfo";
        case GAMEMODE::CARKILLING:
            return "carKillingTaskInfo";
        case GAMEMODE::SKILLDRIVING:
            return "skillDrivingTaskInfo";
        case GAMEMODE::ROBCAR:
            return "robbingCarTaskInfo";
        case GAMEMODE::FIGHTING:
            return "fightingTaskInfo";
        case GAMEMODE::ROBMOTOR:
            return "robMotorTaskInfo";
        default:
            return "?";
    }
}
}  // namespace

void MissionChecks::Records(const CityCheckInput& in, std::vector<std::string>& errors) {
    TaskLabelController* reg = findIn<TaskLabelController>(in.world);
    // With no registry there are no records to test, and this check reports nothing. A missing
    // reward table or driving controller is not passed over like that: it counts as a fault of
    // each mission that needs it.
    if (!reg) return;
    const TaskRewardInfoList* rewards = findIn<TaskRewardInfoList>(in.world);
    const DrivingModeController* drive = findIn<DrivingModeController>(in.world);
    const std::string file = "scenes/Trivanes.json: " + reg->node()->path() + ": TaskLabelController.";
    for (GAMEMODE kind : {GAMEMODE::DRIVING0, GAMEMODE::DELIVER, GAMEMODE::SURVIVAL, GAMEMODE::SLOT,
                          GAMEMODE::GUNKILLING, GAMEMODE::CARKILLING, GAMEMODE::SKILLDRIVING,
                          GAMEMODE::ROBCAR, GAMEMODE::FIGHTING, GAMEMODE::ROBMOTOR}) {
        const std::vector<TaskInfo>* list = reg->TaskList(kind);
        // A mode without a list is skipped.
        for (size_t i = 0; list && i < list->size(); ++i) {
            const TaskInfo& t = (*list)[i];
            const std::string at = file + ListName(kind) + "[" + std::to_string(i) + "]";
            auto fault = [&](const std::string& what) { errors.push_back(at + ": " + what); };
            // Routes and tracks below are looked up by position i, so index and position have to
            // agree for a mission to get its own.
            if (t.taskIndex != static_cast<int>(i))
                fault("taskIndex " + std::to_string(t.taskIndex) + " is not its position");
            if (t.taskMode != kind) fault("taskMode is not the kind of its list");
            const auto& s = t.starScore;
            // Equal neighbours are allowed. Scores of 30, 60, 90 suit a higher-is-better mission,
            // and 90, 60, 30 one where lower is better.
            const bool ordered =
                t.inverseScoresFlag ? (s[0] >= s[1] && s[1] >= s[2]) : (s[0] <= s[1] && s[1] <= s[2]);
            if (!ordered)
                fault(std::string("starScore is out of order for a ") +
                      (t.inverseScoresFlag ? "lower" : "higher") + "-is-better mission");
            // Slot missions are exempt from the reward test. The sign is tested as well as the
            // upper end, so -1 is a fault, and in a table of 5 rows 4 is the last valid index.
            if (kind != GAMEMODE::SLOT && (!rewards || t.rewardIndex < 0 ||
                                           t.rewardIndex >= static_cast<int>(rewards->taskRewardList.size())))
                fault("rewardIndex " + std::to_string(t.rewardIndex) + " is not a row of the reward table");
            if (t.newStateIndex > kLastNewUserGate || t.stateIndex > kLastReturningGate)
                fault("a gate lies beyond the last guided step, so the mission is never offered");
            // The bound on i is tested before the route is read, so a mission with no route entry
            // gets the same message as one with a single point.
            if (kind == GAMEMODE::DRIVING0 &&
                (!drive || i >= drive->drivingLevel.size() || drive->drivingLevel[i].posList.size() < 2))
                fault("its route (DrivingModeController.drivingLevel) has fewer than two points");
            if (kind == GAMEMODE::SKILLDRIVING) {
                // The track's path ends in the position: the mission at 3 needs the template
                // kTrackPath followed by "3".
                const std::string path = std::string(SkillDrivingMode::kTrackPath) + std::to_string(i);
                if (!eng::res().tmpl(path)) fault("its track template \"" + path + "\" is missing");
            }
        }
    }
}

}  // namespace city::bake
