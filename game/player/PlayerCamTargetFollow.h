#pragma once
// Keeps its object 1.5 above the player's feet.
#include "engine/core/Comp.h"
#include "engine/core/Ref.h"

namespace city {

class PlayerCamTargetFollow : public eng::Comp {
    ENG_COMP(PlayerCamTargetFollow, eng::Comp)
  public:
    eng::Ref<eng::Node> player;
    eng::Ref<eng::Node> camPos;

    static void reflect(eng::Reflect<PlayerCamTargetFollow>& r);
    void onFrame() override;
};

}  // namespace city
