/*
 * Distributes a 32-row table over eight groups of missions, four rows to a group, when runflag is
 * set. Each group's reader walks its own block of rows and hands them to ReadRow, which queues the
 * scores, the reward index and, where there is one, the time. The readers share rewardIndex as a
 * running counter, so Run must call them in table order. Run also checks the references first,
 * because the readers use them without testing.
 */
#include "authoring/tools/ReadStarScores.h"

#include <string>

#include "engine/core/Fields.h"
#include "engine/core/Log.h"

namespace city {

ENG_REGISTER(ReadStarScores)

void ReadStarScores::reflect(eng::Reflect<ReadStarScores>& r) {
    r.editMode()
        .field("taskLabelController", &ReadStarScores::taskLabelController)
        .field("drivingmode", &ReadStarScores::drivingmode)
        .field("deliverMode", &ReadStarScores::deliverMode)
        .field("gunKillMode", &ReadStarScores::gunKillMode)
        .field("carKillMode", &ReadStarScores::carKillMode)
        .field("skillMode", &ReadStarScores::skillMode)
        .field("fingtingMode", &ReadStarScores::fingtingMode)
        .field("robCarMode", &ReadStarScores::robCarMode)
        .field("rewardIndex", &ReadStarScores::rewardIndex)
        .field("runflag", &ReadStarScores::runflag);
}

void ReadStarScores::onFrame() {
    if (runflag) {
        runflag = false;
        Run();
        eng::Log::debug("run");
    }
}

template <class T>
void ReadStarScores::ReadRow(int row, std::vector<TaskInfo>& missions, int index, std::vector<T>* times,
                             const char* what) {
    // The target list must already reach this index, since entries are filled but not created. A
    // list that is too short fails the import; the remaining rows are still visited, but only the
    // first fault is kept.
    if (!Need(missions, static_cast<size_t>(index) + 1, what)) return;
    TaskInfo& m = missions[static_cast<size_t>(index)];
    // The three star scores come from columns 3 to 5.
    for (int s = 0; s < 3; ++s) Put(m.starScore[static_cast<size_t>(s)], GetInt(row, 3 + s));
    // Put takes its value by copy, so later increments of the counter do not alter what was queued
    // here.
    Put(m.rewardIndex, rewardIndex);
    // Times are read as whole numbers even when the list holds another type, so a cell such as 1.5
    // fails the import.
    if (times && Need(*times, static_cast<size_t>(index) + 1, "a mission time list")) {
        if constexpr (std::is_same_v<T, int>)
            Put((*times)[static_cast<size_t>(index)], GetInt(row, 2));
        else
            Put((*times)[static_cast<size_t>(index)], static_cast<T>(GetInt(row, 2)));
    }
}

void ReadStarScores::ReadSurvival() {
    TaskLabelController* t = taskLabelController.get();
    // Each survival row serves two consecutive entries: row 1 fills 0 and 1, row 4 fills 6 and 7.
    // Both get the same scores and reward index. No time list is passed, so column 2 of these rows
    // is not read.
    for (int r = 1; r <= 4; ++r, ++rewardIndex) {
        ReadRow<float>(r, t->survivalTaskInfo, 2 * r - 2, nullptr, "survivalTaskInfo");
        ReadRow<float>(r, t->survivalTaskInfo, 2 * r - 1, nullptr, "survivalTaskInfo");
    }
}

void ReadStarScores::ReadDriving() {
    // The group's first row is subtracted to get the mission index, so rows 5 to 8 fill entries 0
    // to 3. The groups below work the same way with their own first rows.
    for (int r = 5; r <= 8; ++r, ++rewardIndex)
        ReadRow(r, taskLabelController->drivingTaskInfo, r - 5, &drivingmode->startSetTime,
                "drivingTaskInfo");
}

void ReadStarScores::ReadDeliver() {
    for (int r = 9; r <= 12; ++r, ++rewardIndex)
        ReadRow(r, taskLabelController->deliverTaskInfo, r - 9, &deliverMode->setTime, "deliverTaskInfo");
}

void ReadStarScores::ReadGunKill() {
    for (int r = 13; r <= 16; ++r, ++rewardIndex)
        ReadRow(r, taskLabelController->gunKillingTaskInfo, r - 13, &gunKillMode->gunKillingMissionTime,
                "gunKillingTaskInfo");
}

void ReadStarScores::ReadCarKill() {
    for (int r = 17; r <= 20; ++r, ++rewardIndex)
        ReadRow(r, taskLabelController->carKillingTaskInfo, r - 17, &carKillMode->carKillingMissionTime,
                "carKillingTaskInfo");
}

void ReadStarScores::ReadSkillDriving() {
    for (int r = 21; r <= 24; ++r, ++rewardIndex)
        ReadRow(r, taskLabelController->skillDrivingTaskInfo, r - 21, &skillMode->skillDrivingMissionTime,
                "skillDrivingTaskInfo");
}

void ReadStarScores::ReadFightingData() {
    for (int r = 25; r <= 28; ++r, ++rewardIndex)
        ReadRow(r, taskLabelController->fightingTaskInfo, r - 25, &fingtingMode->levelTime,
                "fightingTaskInfo");
}

void ReadStarScores::ReadRobCarData() {
    for (int r = 29; r <= 32; ++r, ++rewardIndex)
        ReadRow(r, taskLabelController->robbingCarTaskInfo, r - 29, &robCarMode->setTime,
                "robbingCarTaskInfo");
}

void ReadStarScores::Run() {
    if (!Begin()) return;
    const char* missing = !taskLabelController ? "taskLabelController"
                          : !drivingmode       ? "drivingmode"
                          : !deliverMode       ? "deliverMode"
                          : !gunKillMode       ? "gunKillMode"
                          : !carKillMode       ? "carKillMode"
                          : !skillMode         ? "skillMode"
                          : !fingtingMode      ? "fingtingMode"
                          : !robCarMode        ? "robCarMode"
                                               : nullptr;
    // Only the first unset reference is named. Commit is still called, because that is what logs
    // the fault.
    if (missing) {
        Fail(std::string(missing) + " is none");
        Commit();
        return;
    }
    // The counter is a reflected field but is changed directly while reading. Its old value is put
    // back before Commit and the final count, 32, is queued like any other write, so a failed
    // import leaves the field as it was.
    const int before = rewardIndex;
    rewardIndex = 0;
    ReadSurvival();
    ReadDriving();
    ReadDeliver();
    ReadGunKill();
    ReadCarKill();
    ReadSkillDriving();
    ReadFightingData();
    ReadRobCarData();
    const int after = rewardIndex;
    rewardIndex = before;
    Put(rewardIndex, after);
    Commit();
}

}  // namespace city
