#pragma once
// Widens the widget on its object from the 800-wide reference screen to the real one, once, when created.
#include "engine/core/Comp.h"
#include "engine/core/Ref.h"

namespace eng {
class Widget;
}

namespace city {

class FitWidget : public eng::Comp {
    ENG_COMP(FitWidget, eng::Comp)
  public:
    bool initFlag = false;
    eng::Ref<eng::Widget> widget;

    static void reflect(eng::Reflect<FitWidget>& r);
    void onCreate() override;
};

}  // namespace city
