#pragma once
// Widens the clip region of the panel on its object from the 800-wide reference screen to the real one,
// centred, once, when created.
#include "engine/core/Comp.h"
#include "engine/core/Ref.h"

namespace eng {
class ClipPanel;
}

namespace city {

class MyUIPanelFit : public eng::Comp {
    ENG_COMP(MyUIPanelFit, eng::Comp)
  public:
    bool initFlag = false;
    eng::Ref<eng::ClipPanel> pannel;

    static void reflect(eng::Reflect<MyUIPanelFit>& r);
    void onCreate() override;
};

}  // namespace city
