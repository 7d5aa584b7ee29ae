#pragma once
// The player's animation: the clips of each state, aiming, punch combos. Only the flags and the calls the
// controller and the movement use are here so far; the clips come with the animation work.
#include "engine/core/Comp.h"
#include "game/foundation/GameEnums.h"

namespace city {

enum class FIGHTCOMBOSTATE { LEFTPUNCH = 0, RIGHTPUNCH = 1, LEFTKICK = 2, RIGHTKICK = 3, NONE = 4 };

class PlayerAnimationCtl : public eng::Comp {
    ENG_COMP(PlayerAnimationCtl, eng::Comp)
  public:
    bool needToAimFlag = false;  ///< the gun is raised to aim
    bool fightFlag = false;      ///< a punch clip plays
    bool comboFlag = false;
    bool aimConditionFlag = false;  ///< the arm is on target
    float difAngle = 0.f;           ///< degrees from the body's facing to the target
    PLAYERSTATE curState = PLAYERSTATE::NORMAL;
    FIGHTCOMBOSTATE comboState = FIGHTCOMBOSTATE::NONE;

    /// Raises (true) or lowers the gun to aim.
    void OnChangeAimState(bool aim);
    /// Leaves the old state's clips and enters the new one's.
    void OnChangePlayerState(PLAYERSTATE s);
    /// Sets the clips up once the guns are loaded.
    void AwakeInit();
    /// The next punch of the combo.
    void Fight();
    /// The fire clip.
    void OnClickFire();
    /// The beaten clip.
    void OnPunched();
    /// The hit clip on foot.
    void OnShotted();
    /// The hit clip on a motorbike.
    void OnShottedInMotor();
    /// A reload has ended.
    void OnReloadDone();

    static void reflect(eng::Reflect<PlayerAnimationCtl>& r);
};

}  // namespace city
