#pragma once
// A brain that never runs its state machine: the creation and the after-frame steps of AIController only.
#include "game/ai/AIController.h"

namespace city {

class PoliceController : public AIController {
    ENG_COMP(PoliceController, AIController)
  public:
    static void reflect(eng::Reflect<PoliceController>& r);
    void onStart() override {}
    void onFrame() override {}
};

}  // namespace city
