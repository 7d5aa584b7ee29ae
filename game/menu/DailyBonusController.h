#pragma once
// The daily bonus page ("UI/DailyBounseUI"). Written here as far as the back key reaches it.
#include "engine/core/Comp.h"

namespace city {

class DailyBonusController : public eng::Comp {
    ENG_COMP(DailyBonusController, eng::Comp)

  public:
    /// The open daily bonus page, or none.
    static inline eng::Ref<DailyBonusController> instance;

    /// Closes the page.
    void OnClickBackBtn(eng::Node* clicked);

    void onCreate() override;
    void onDestroyed() override;
};

}  // namespace city
