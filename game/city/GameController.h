#pragma once
// The mode loop: exactly one game mode runs at a time. It forwards the frame to the current mode and is the
// only place where the mode is switched, with the health set aside for missions and the city music.
#include "engine/core/Comp.h"
#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "game/city/GameModeController.h"
#include "game/foundation/GameEnums.h"

namespace city {

class OnActiveActionCtl;

class GameController : public eng::Comp {
    ENG_COMP(GameController, eng::Comp)
  public:
    GAMEMODE curGameMode = GAMEMODE::NORMAL;
    int index = 0;  ///< mission index handed to the next Reset
    static inline eng::Ref<GameController> instance;
    eng::Ref<GameModeController> curMode;
    eng::Ref<GameModeController> preMode;
    eng::Ref<GameModeController> emptyMpde;
    eng::Ref<GameModeController> normalMode;
    eng::Ref<GameModeController> driveMode;
    eng::Ref<GameModeController> deliverMode;
    eng::Ref<GameModeController> survivalMode;
    eng::Ref<GameModeController> slotMode;
    eng::Ref<GameModeController> gunKillingMode;
    eng::Ref<GameModeController> carKillingMode;
    eng::Ref<GameModeController> skillDrivingMode;
    eng::Ref<GameModeController> robbingCarMode;
    eng::Ref<GameModeController> fightingMode;
    eng::Ref<GameModeController> robMotorMode;
    eng::Ref<OnActiveActionCtl> startLabel;  ///< the start label the player last entered
    eng::Ref<eng::Node> startLabelRoot;      ///< parent of the start labels; hidden during missions
    int citySenceHealthVal = 0;              ///< the free-roam health, set aside while a mission runs

    /// The full switch: offers, start labels, health, analytics, map target, mode and music.
    void ChangeMode(GAMEMODE newMode, int i);
    /// The bare switch: forced exit from the car, old music stopped, Exit of the old, Reset of the new.
    void ChangeMode(GameModeController* newMode);
    /// The mode component and the music of a mode value; false for EMPTY, COUNT and values outside.
    bool ModeOf(GAMEMODE m, GameModeController*& comp, AudioType& music) const;

    static void reflect(eng::Reflect<GameController>& r);
    void onCreate() override;
    void onStart() override;
    void onFrame() override;
};

}  // namespace city
