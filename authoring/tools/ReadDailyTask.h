#pragma once
// The daily tasks' targets of their three lines, one kind per row.
#include "authoring/tools/ReadTXT.h"
#include "engine/core/Ref.h"
#include "game/menu/DailyTaskController.h"

namespace city {

class ReadDailyTask : public ReadTXT {
    ENG_COMP(ReadDailyTask, ReadTXT)
  public:
    eng::Ref<DailyTaskController> dailyTaskController;
    bool runflag = false;

    /// Kind i at row i + 1: line 1 from c1, line 2 from c3, line 3 from c5; every target at least 1.
    void Run();

    void onFrame() override;
    static void reflect(eng::Reflect<ReadDailyTask>& r);
};

}  // namespace city
