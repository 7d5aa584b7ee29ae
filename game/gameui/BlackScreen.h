#pragma once
// The city scene's fade overlay. A stand-in so far.
#include <vector>

#include "engine/core/Comp.h"
#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "game/foundation/GameEnums.h"
#include "game/foundation/Records.h"

namespace city {

class BlackScreen : public eng::Comp {
    ENG_COMP(BlackScreen, eng::Comp)
  public:
    static inline eng::Ref<BlackScreen> instance;
    bool darkFlag = false;  ///< the screen is (fading to) black

    /// Fades to black.
    void TurnOffScreen();
    /// Reveals the scene.
    void TurnOnScreen();
    static void reflect(eng::Reflect<BlackScreen>& r);
    void onCreate() override;
    void onDestroyed() override;
};

}  // namespace city
