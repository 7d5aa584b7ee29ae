#pragma once
// The level-up popup ("UI/LevelUpUI") the result page loads when the city level rises.
#include "engine/core/Comp.h"
#include "engine/core/Ref.h"

namespace eng {
class TapListener;
}

namespace city {

class LevelUpUIController : public eng::Comp {
    ENG_COMP(LevelUpUIController, eng::Comp)
  public:
    eng::Ref<eng::TapListener> okBtn;

    /// Pops LEVELUP, clears the bootstrap's flag, enables the result page's buttons and goes.
    void OnClickOKBtn(eng::Node* clicked);

    static void reflect(eng::Reflect<LevelUpUIController>& r);
    void onCreate() override;
};

}  // namespace city
