#pragma once
// The player on the "Player" object. A stand-in so far: the fields the city reads and writes, a real
// teleport, and the state and vehicle calls the modes make.
#include "engine/core/Comp.h"
#include "engine/core/Ref.h"
#include "engine/core/Signal.h"
#include "engine/math/Types.h"
#include "game/foundation/GameEnums.h"

namespace eng {
class Body;
}

namespace city {

class AIController;
class VechicleController;
class PlayerAnimationCtl;
class HealthController;
class GunCtl;

class PlayerController : public eng::Comp {
    ENG_COMP(PlayerController, eng::Comp)
  public:
    static inline eng::Ref<PlayerController> instance;

    PLAYERSTATE curState = PLAYERSTATE::NORMAL;
    eng::Ref<AIController> fireTarget;     ///< the person the player attacks
    eng::Ref<AIController> preFireTarget;  ///< the person offered when nobody is tapped
    eng::Ref<VechicleController> car;      ///< the vehicle the player is in, or none
    eng::Ref<PlayerAnimationCtl> animaCtl;
    eng::Ref<HealthController> healCtl;
    eng::Ref<GunCtl> gun;         ///< the hand gun held, or none
    eng::Ref<GunCtl> machineGun;  ///< the machine gun held, or none
    /// Raised when a mission must fail; the current mission mode acts.
    eng::Signal<> resetSence;
    /// Raised when the player dies.
    eng::Signal<> onPlayerDie;

    /// Moves and turns the player (Euler degrees) and stops its body.
    void TeleportTo(eng::vec3 pos, eng::vec3 eulerAngles);
    /// Moves the player and stops its body.
    void TeleportTo(eng::vec3 pos);
    /// Revives and resets the player.
    void ResetPlayer();
    /// Takes the player out of any vehicle at once.
    void PlayerGetOffCar();
    /// Switches the player's state.
    void ChangeState(PLAYERSTATE s);

    static void reflect(eng::Reflect<PlayerController>& r);
    void onCreate() override;
    void onDestroyed() override;
};

}  // namespace city
