#pragma once
// The daily bonus page ("UI/DailyBounseUI"): a seven-day calendar. The host says which day of the cycle
// today is and whether its bonus is due; the page pays it once, marks the days passed and tells the host.
#include <vector>

#include "engine/core/Comp.h"

namespace eng {
class TapListener;
}

namespace city {

class DailyBonusController : public eng::Comp {
    ENG_COMP(DailyBonusController, eng::Comp)

  public:
    static constexpr int kDays = 7;

    /// The open daily bonus page, or none.
    static inline eng::Ref<DailyBonusController> instance;
    /// The "today" mark of each day.
    std::vector<eng::Ref<eng::Node>> todayLabel;
    /// The "claimed" mark of each day.
    std::vector<eng::Ref<eng::Node>> claimedLabel;
    /// Each day's bonus; days 1 and 6 pay gold, the others cash.
    std::vector<int> bounseMoney{200, 2, 400, 600, 800, 1000, 5};
    int dailyBounseDay = 0;
    /// The host's answer: the day due, -1 when given already.
    int tempDailyBounseDay = -1;
    /// A bonus was paid in this opening.
    bool firstOpenFlag = false;
    eng::Ref<eng::TapListener> backBtn;

    /// The first frame: pays a due bonus and lays out the marks.
    void Init();
    /// Shows today's mark with its animation and the counting sound.
    void DelayPlayAnima();
    /// Closes the page and brings the start menu back.
    void OnClickBackBtn(eng::Node* clicked);
    void Destroy();
    /// Whether day d pays gold.
    static bool GoldDay(int d) { return d == 1 || d == 6; }

    static void reflect(eng::Reflect<DailyBonusController>& r);
    void onCreate() override;
    void onStart() override;
    void onDestroyed() override;

  private:
    bool closing_ = false;
};

}  // namespace city
