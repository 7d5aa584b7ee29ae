#pragma once
// The daily task page of the start menu: three lines drawn each day out of nine kinds, each with a target;
// a reached target is claimed once for cash (lines 1 and 2) or gold (line 3).
#include <vector>

#include "engine/core/Comp.h"

namespace eng {
class TapListener;
class TweenScale;
}  // namespace eng

namespace city {

class DailyTaskItem;

class DailyTaskController : public eng::Comp {
    ENG_COMP(DailyTaskController, eng::Comp)

  public:
    static constexpr int kKinds = 9;
    static constexpr int kLines = 3;

    std::vector<eng::Ref<DailyTaskItem>> item;
    /// Target of each task kind on line 1, 2 and 3.
    std::vector<int> dailyTaskCompleteNum0;
    std::vector<int> dailyTaskCompleteNum1;
    std::vector<int> dailyTaskCompleteNum2;
    int line1Prise = 300;
    int line2Prise = 800;
    int line3Prise = 5;
    eng::Ref<eng::TweenScale> tweenScale;
    eng::Ref<eng::TapListener> backBtn;
    bool initFlag = false;
    int coutttt = 0;

    /// New day: draws new tasks and clears the counters and claims (saved).
    void ResetDailyTask();
    /// Same day: loads the saved tasks, counters and claims.
    void ResumeDailyTask();
    /// Fills the page's three lines.
    void InitDailyTask();
    /// True when a line can be claimed (refreshes the lines).
    bool CheckDailySignal();
    /// Fills line linePos with task kind taskIndex.
    void ResetDailyItems(int taskIndex, DailyTaskItem* itemLine, int linePos);
    void OnClickClaim1Btn(eng::Node* clicked);
    void OnClickClaim2Btn(eng::Node* clicked);
    void OnClickClaim3Btn(eng::Node* clicked);
    /// Closes the page.
    void OnClickBackBtn(eng::Node* clicked);
    void DelayDisable();
    void GetReward(int index, int linePos);
    /// The title of a task kind; empty outside the nine kinds.
    static const char* Title(int kind);
    /// Today's progress on a task kind; 0 outside the nine kinds.
    static int Value(int kind);

    static void reflect(eng::Reflect<DailyTaskController>& r);
    void onCreate() override;
    void onFrame() override;

  private:
    void Claim(int linePos);
};

}  // namespace city
