/*
 * Loads the targets of the three daily task lines from one table. The controller's existing lists
 * decide how many rows are read, so their lengths must be set beforehand.
 */
#include "authoring/tools/ReadDailyTask.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"

namespace city {

ENG_REGISTER(ReadDailyTask)

void ReadDailyTask::reflect(eng::Reflect<ReadDailyTask>& r) {
    r.editMode()
        .field("dailyTaskController", &ReadDailyTask::dailyTaskController)
        .field("runflag", &ReadDailyTask::runflag);
}

void ReadDailyTask::onFrame() {
    if (runflag) {
        runflag = false;
        Run();
        eng::Log::debug("run");
    }
}

void ReadDailyTask::Run() {
    if (!Begin()) return;
    if (DailyTaskController* d = dailyTaskController.get()) {
        // Shared by the three lines, which differ only in their column: entry 2 of the second line
        // reads row 3, column 3.
        auto line = [&](std::vector<int>& targets, int column) {
            for (size_t i = 0; i < targets.size(); ++i) {
                const int row = static_cast<int>(i) + 1;
                const int n = GetInt(row, column);
                // A target of 0 would be met before the day starts.
                if (!failed() && n < 1) FailAt(row, column, "a daily target must be at least 1");
                Put(targets[i], n);
            }
        };
        line(d->dailyTaskCompleteNum0, 1);
        line(d->dailyTaskCompleteNum1, 3);
        line(d->dailyTaskCompleteNum2, 5);
    } else {
        Fail("dailyTaskController is none");
    }
    Commit();
}

}  // namespace city
