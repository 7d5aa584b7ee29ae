#pragma once
// The first-launch city tutorial: greets the player, teaches the camera swipe and the stick, a walk to a
// marked point, punching and shooting two standing gangsters, the hand-gun pick-up and the weapon change,
// getting into a car through the door button and the choice of steering; then the rating page and the
// hand-over to free roam. It lives from the city's creation on a first launch until that hand-over.
#include <string>
#include <vector>

#include "engine/core/Comp.h"
#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/Signal.h"
#include "engine/math/Types.h"
#include "game/foundation/Records.h"

namespace eng {
class TapListener;
class TextWidget;
class SpriteWidget;
class TweenPos;
class TweenAlpha;
}  // namespace eng

namespace city {

class AIController;
class RatePageController;
class PlayerController;

/// The tutorial's steps. A PRE_ state runs its set-up once and moves on; its partner waits. The order of
/// play is not the order of the values (see kPlayOrder).
enum class GAMETUTORIALSTATE {
    PRE_WELCOME = 0,
    WELCOME = 1,
    PRE_MOVE = 2,
    MOVE = 3,
    PRE_MOVE_ARRIVE = 4,
    MOVE_ARRIVE = 5,
    PRE_VIEW = 6,
    VIEW = 7,
    PRE_CHOOSETARGET = 8,
    CHOOSETARGET = 9,
    PRE_PUNCH = 10,
    PUNCH = 11,
    PRE_PICKUP = 12,
    PICKUP = 13,
    PRE_CHANGE_WEAPON = 14,
    CHANGE_WEAPON = 15,
    PRE_SHOOT = 16,
    SHOOT = 17,
    PRE_GETONCAR = 18,
    GETONCAR = 19,
    PRE_DRIVEMODE = 20,
    DRIVEMODE = 21,
    PRE_DRIVE = 22,
    DRIVE = 23,
    PRE_DONE = 24,
    DONE = 25,
    PRE_SHOOT_CLICK = 26,
    SHOOT_CLICK = 27,
    PRE_GETONCARBTN = 28,
    GETONCARBTN = 29,
};

class GameSenceTutorialController : public eng::Comp {
    ENG_COMP(GameSenceTutorialController, eng::Comp)
  public:
    /// Set only while the tutorial runs.
    static inline eng::Ref<GameSenceTutorialController> instance;
    /// The states in the order they are played.
    static const std::vector<GAMETUTORIALSTATE> kPlayOrder;
    static constexpr float kNpcHealth = 50.f;
    static constexpr float kEdge = 50.f;  ///< locate-label x within this of an edge: the target is off screen

    GAMETUTORIALSTATE curState = GAMETUTORIALSTATE::PRE_WELCOME;
    GAMETUTORIALSTATE nextState = GAMETUTORIALSTATE::PRE_WELCOME;
    bool delayChangFlag = false;
    bool doneFlag = false;
    bool leftFlag = false;

    // --- authored in the template ----------------------------------------------------------------
    eng::vec3 playerPos{0.f};
    eng::vec3 playerCarPos{0.f};
    eng::Ref<eng::Node> tutorialUI;  ///< the widgets' root, moved under the HUD's interface root at start
    eng::Ref<eng::Node> turtialUIRoot;
    eng::Ref<eng::TextWidget> label;
    eng::Ref<eng::TapListener> continueBtn;
    eng::Ref<eng::Node> noMaskUIRoot;
    eng::Ref<eng::TextWidget> noMaskLabel;
    eng::Ref<eng::SpriteWidget> noMaskBack;
    eng::Ref<eng::Node> moveTargetObj;
    eng::Ref<eng::Node> playerWall;
    GunsInfo handGunInfo;
    CarInfo carInfo;
    eng::Ref<eng::TapListener> handleBtn, gravityBtn, okBtn;
    eng::Ref<eng::Node> driveModeChooseRoot, handleRoot, gravityRoot;
    eng::Ref<eng::TweenPos> handTipTweenPos;
    eng::Ref<eng::TweenAlpha> handTipTweenAlph;
    eng::Ref<eng::Node> pressTips;

    // --- working state --------------------------------------------------------------------------
    eng::Ref<RatePageController> ratePageController;
    eng::Ref<AIController> lastAI;
    eng::vec3 aiPos{0.f};
    eng::vec3 viewPos{0.f};
    /// Raised on every change of curState, with the new state.
    eng::Signal<GAMETUTORIALSTATE> onStateChanged;

    /// The one way curState changes.
    void SetState(GAMETUTORIALSTATE s);
    /// Runs the step of the current state.
    void CheckState();
    /// Advances a waiting state (welcome, arrival, the deaths, weapon change, door, chooser OK).
    void OnClickContinueBtn(eng::Node* obj);
    /// MOVE: the first press on the camera-drag area moves on.
    void OnPressNoMaskBtn(eng::Node* obj, bool isPress);
    /// VIEW: the first press on the stick's area moves on.
    void OnPressJosyStickBtn(eng::Node* obj, bool isPress);
    /// The current combat step's NPC died.
    void OnTempAIDie();
    /// The hand-gun pick-up was taken by a player holding no gun.
    void CopyHandGunInfo();
    void OnClickHandleBtn(eng::Node* obj);
    void OnClickGravityBtn(eng::Node* obj);
    /// Timers.
    void DelayChangeState();
    void DelayDisableNoMaskObj();
    void HideFakeLoading();
    void RatePageShow();
    void DelayDone();
    /// The player's death during the tutorial: revive at playerPos and repeat the step.
    void OnPlayerReset();

    /// Position of the press hint for a viewport point (x, y across the screen 0..1).
    static eng::vec3 PressHintPos(eng::vec3 viewport);
    /// The partner PRE_ state of a waiting state (a PRE_ state is its own).
    static GAMETUTORIALSTATE PreOf(GAMETUTORIALSTATE s);

    static void reflect(eng::Reflect<GameSenceTutorialController>& r);
    void onCreate() override;
    void onStart() override;
    void onFrame() override;
    void onDestroyed() override;

  private:
    void ShowHint(const std::string& text, float width, float height);
    void HideHint();
    void SetHandHint(eng::vec3 from, eng::vec3 to);
    void HideHandHint();
    void ShowPressHint(eng::vec3 localPos);
    void HidePressHint();
    void DelayTo(GAMETUTORIALSTATE s, float seconds);
    void PlaceNpc(bool first);
    void HandOutCar();
    void UpdateHandHint();
    void UpdatePressHint();
    void CheckFightTarget();
    void ShowMapTarget(eng::vec3 worldPos);
    void ClearMapTarget();
    bool Bind(eng::TapListener* b);
    void Unbind(eng::TapListener* b);
    eng::Routine setCarPos(eng::Ref<eng::Node> obj);
    static eng::TapListener* StickArea();

    bool handHintShown_ = false;
    bool started_ = false;
    std::vector<eng::Ref<eng::Node>> npcs_;  ///< the dummies placed, removed at the hand-over
    eng::Ref<eng::TapListener> rotateBound_, doorBound_;
};

}  // namespace city

ENG_ENUM(
    city::GAMETUTORIALSTATE, {city::GAMETUTORIALSTATE::PRE_WELCOME, "PRE_WELCOME"},
    {city::GAMETUTORIALSTATE::WELCOME, "WELCOME"}, {city::GAMETUTORIALSTATE::PRE_MOVE, "PRE_MOVE"},
    {city::GAMETUTORIALSTATE::MOVE, "MOVE"}, {city::GAMETUTORIALSTATE::PRE_MOVE_ARRIVE, "PRE_MOVE_ARRIVE"},
    {city::GAMETUTORIALSTATE::MOVE_ARRIVE, "MOVE_ARRIVE"}, {city::GAMETUTORIALSTATE::PRE_VIEW, "PRE_VIEW"},
    {city::GAMETUTORIALSTATE::VIEW, "VIEW"}, {city::GAMETUTORIALSTATE::PRE_CHOOSETARGET, "PRE_CHOOSETARGET"},
    {city::GAMETUTORIALSTATE::CHOOSETARGET, "CHOOSETARGET"},
    {city::GAMETUTORIALSTATE::PRE_PUNCH, "PRE_PUNCH"}, {city::GAMETUTORIALSTATE::PUNCH, "PUNCH"},
    {city::GAMETUTORIALSTATE::PRE_PICKUP, "PRE_PICKUP"}, {city::GAMETUTORIALSTATE::PICKUP, "PICKUP"},
    {city::GAMETUTORIALSTATE::PRE_CHANGE_WEAPON, "PRE_CHANGE_WEAPON"},
    {city::GAMETUTORIALSTATE::CHANGE_WEAPON, "CHANGE_WEAPON"},
    {city::GAMETUTORIALSTATE::PRE_SHOOT, "PRE_SHOOT"}, {city::GAMETUTORIALSTATE::SHOOT, "SHOOT"},
    {city::GAMETUTORIALSTATE::PRE_GETONCAR, "PRE_GETONCAR"}, {city::GAMETUTORIALSTATE::GETONCAR, "GETONCAR"},
    {city::GAMETUTORIALSTATE::PRE_DRIVEMODE, "PRE_DRIVEMODE"},
    {city::GAMETUTORIALSTATE::DRIVEMODE, "DRIVEMODE"}, {city::GAMETUTORIALSTATE::PRE_DRIVE, "PRE_DRIVE"},
    {city::GAMETUTORIALSTATE::DRIVE, "DRIVE"}, {city::GAMETUTORIALSTATE::PRE_DONE, "PRE_DONE"},
    {city::GAMETUTORIALSTATE::DONE, "DONE"}, {city::GAMETUTORIALSTATE::PRE_SHOOT_CLICK, "PRE_SHOOT_CLICK"},
    {city::GAMETUTORIALSTATE::SHOOT_CLICK, "SHOOT_CLICK"},
    {city::GAMETUTORIALSTATE::PRE_GETONCARBTN, "PRE_GETONCARBTN"},
    {city::GAMETUTORIALSTATE::GETONCARBTN, "GETONCARBTN"})
