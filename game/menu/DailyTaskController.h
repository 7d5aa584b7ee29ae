#pragma once
// The daily task page of the start menu. Written here as far as the day roll-over and the back key reach it.
#include "engine/core/Comp.h"

namespace city {

class DailyTaskController : public eng::Comp {
    ENG_COMP(DailyTaskController, eng::Comp)

  public:
    /// New day: draws new tasks and clears the counters and claims (saved).
    void ResetDailyTask();
    /// Same day: loads the saved tasks, counters and claims.
    void ResumeDailyTask();
    /// Fills the page's three lines.
    void InitDailyTask();
    /// True when a line can be claimed (refreshes the lines).
    bool CheckDailySignal();
    /// Closes the page.
    void OnClickBackBtn(eng::Node* clicked);
};

}  // namespace city
