#pragma once
// The rating page ("UI/RatePage") the first-launch tutorial opens; its buttons answer once it is enabled.
#include "engine/core/Comp.h"
#include "engine/core/Ref.h"

namespace eng {
class TapListener;
}

namespace city {

class RatePageController : public eng::Comp {
    ENG_COMP(RatePageController, eng::Comp)
  public:
    static inline eng::Ref<RatePageController> instance;

    eng::Ref<eng::TapListener> closeBtn, okBtn;
    bool enablaBtnFlag = false;  ///< the buttons answer only while set

    void OnClickOKBtn(eng::Node* clicked);
    void OnClickCloseBtn(eng::Node* clicked);

    static void reflect(eng::Reflect<RatePageController>& r);
    void onCreate() override;
    void onDestroyed() override;
};

}  // namespace city
