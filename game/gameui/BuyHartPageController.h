#pragma once
// The hearts page ("UI/BuyHartUI"), shown in the city and in the menu; sells hearts for gold. Written here as
// far as the menu's back key and Play button need it.
#include "engine/core/Comp.h"

namespace city {

class BuyHartPageController : public eng::Comp {
    ENG_COMP(BuyHartPageController, eng::Comp)

  public:
    /// The open hearts page, or none.
    static inline eng::Ref<BuyHartPageController> instance;

    /// Refreshes the hearts label and the buttons.
    void ResetPage();
    /// Closes the page: pops the page stack, destroys the page and hides the bar again.
    void OnClickBackBtn(eng::Node* clicked);

    void onCreate() override;
    void onDestroyed() override;
};

}  // namespace city
