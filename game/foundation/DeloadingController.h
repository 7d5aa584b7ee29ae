#pragma once
// Carries the loading bar on in the menu and city scenes from where the loading scene left it, two percent a
// frame, then removes itself.
#include "engine/core/Comp.h"
#include "engine/ui/SpriteWidget.h"

namespace city {

class DeloadingController : public eng::Comp {
    ENG_COMP(DeloadingController, eng::Comp)

  public:
    eng::Ref<eng::Node> progressTxt;  ///< not read or written
    int showProgress = 0;
    eng::Ref<eng::SpriteWidget> valLine;
    bool ff = false;  ///< not read or written

    static void reflect(eng::Reflect<DeloadingController>& r);
    void onCreate() override;
    void onFrame() override;
};

}  // namespace city
