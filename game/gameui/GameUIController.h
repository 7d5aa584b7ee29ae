#pragma once
// The city HUD: the on-foot and driving button sets, the weapon panel and ammunition text, the kit buttons,
// the wanted stars, the aim and parked-car markers, the edge-pinned locate labels, the notice, the hint
// finger; and the HUD's share of a mission's entry (task box, briefing, refills) and of the death screen.
// Unique in the city scene; everything else reaches it through `instance`.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Comp.h"
#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "engine/math/Types.h"
#include "game/foundation/GameEnums.h"
#include "game/foundation/Records.h"

namespace eng {
class TapListener;
class TextWidget;
class SpriteWidget;
class TweenAlpha;
class View;
class UiRoot;
}  // namespace eng

namespace city {

class MyVexuJoyStick;
class PlayerController;
class HeartUIControllor;
class TaskBoxUIController;
class TaskLabelUIController;
class DeadUIControllor;
class MiniMapController;
class OnClickMapEnter;
class PauseUIControllor;
class TaskEndUIController;
class TopLineController;
class TaskBoardController;
class KillLabelController;
class PickLabelController;
class SurvivalWaveLabel;
class LevelUpUIController;
class StateUIController;
class DialogUIController;
class BuyKitPageController;
class GunCtl;

class GameUIController : public eng::Comp {
    ENG_COMP(GameUIController, eng::Comp)
  public:
    static inline eng::Ref<GameUIController> instance;
    /// Kits are used at or below this share of the maximum (the tool kit only below it).
    static constexpr float kKitThreshold = 0.75f;
    /// In a vehicle faster than this (km/h) the get-off button is hidden.
    static constexpr float kGetOffSpeed = 20.f;
    /// Seconds from the task box's OK until the box closes; also the briefing's delays.
    static constexpr float kTaskLabelDelay = 0.5f;

    eng::Ref<eng::UiRoot> uiRoot;
    eng::Ref<MyVexuJoyStick> joyStick;
    eng::Ref<eng::Node> targetPic;  ///< not read
    eng::Ref<PlayerController> playerCtl;
    eng::Ref<eng::View> mainCam;
    eng::Ref<eng::Node> playerUI, carUI;
    eng::Ref<eng::Node> controlUI, controlUIRoot, rootContainner;
    eng::Ref<eng::TapListener> player_BoxingBtn, player_ShotBtn, reloadBtn;
    bool player_ShotPressFlag = false;
    eng::Ref<eng::TapListener> car_TurnLeftBtn, car_TurnRightBtn, car_AccBtn, car_BrakeBtn;
    bool car_TurnLeftPressFlag = false, car_TurnRightPressFlag = false, car_AccPressFlag = false,
         car_BrakePressFlag = false;
    eng::Ref<eng::TapListener> ctl_LeftChangeBtn, ctl_RightChangeBtn, ctl_GetOnCarBtn;
    eng::Ref<eng::Node> topRightLabel;
    eng::Ref<eng::Node> topRightCircle, topRightHand, topRightHandGun, topRightMachineGun;
    eng::Ref<eng::Node> policeLevelRoot;
    std::vector<eng::Ref<eng::Node>> policeLevelStar;
    eng::Ref<eng::Node> policeLevelBackRoot;
    eng::Ref<eng::SpriteWidget> fireTarget, preFireTarget;
    eng::Ref<eng::SpriteWidget> playerCarParkLabel;
    eng::Ref<eng::TextWidget> playerCarDistance;
    eng::vec3 playerCarParkLabelPos{0.f};  ///< not read
    bool enableLocateLabelFlag = false;
    std::vector<eng::Ref<eng::Node>> locateLabelList;
    std::vector<eng::Ref<eng::TextWidget>> locateDistanceList;
    std::vector<eng::Ref<eng::Node>> locateTargetList;
    eng::Ref<eng::TapListener> addHealthBtn, addToolKitBtn;
    eng::Ref<eng::TextWidget> healthKitNumLabel, toolKitNumLabel;
    eng::Ref<HeartUIControllor> playerHealthUI, carHealthUI;
    eng::Ref<eng::Node> redScreen;  ///< not read
    eng::Ref<TaskBoxUIController> taskLabelUI;
    eng::Ref<TaskLabelUIController> taskCheckUI;
    eng::Ref<DeadUIControllor> deadUI;
    eng::Ref<eng::Node> tempUI;
    GAMEMODE gameMode = GAMEMODE::NORMAL;
    int taskLevel = 0;
    int taskIndex = 0;
    int rewardIndex = 0;
    const TaskInfo* curTaskInfo = nullptr;  ///< the mission being entered, or none
    eng::Ref<MiniMapController> minimapController;
    eng::Ref<eng::Node> MiniMapEnterBtn;
    eng::Ref<OnClickMapEnter> exitMapBtn;
    eng::Ref<eng::TapListener> pauseBtn;
    eng::Ref<PauseUIControllor> pauseUIControllor;
    eng::Ref<eng::TextWidget> bulletNumLabel;
    eng::Ref<TaskEndUIController> taskEndUIControllor;
    eng::Ref<TopLineController> topLine;
    bool rolloverFlag = false;
    eng::Ref<eng::TapListener> rotateBtn;
    bool timeCountFlag = false;
    eng::Ref<TaskBoardController> taskBoardController;
    bool disableCarBtnFlag = false;
    eng::Ref<PickLabelController> pickLabel;
    eng::Ref<KillLabelController> killLabel;
    eng::Ref<SurvivalWaveLabel> survivalWaveLabel;
    eng::Ref<eng::TapListener> resetPlayerCarBtn;
    eng::Ref<LevelUpUIController> levelUpUI;  ///< not read
    eng::Ref<eng::SpriteWidget> miniMapFinger;
    eng::Ref<eng::Node> fingerObj;
    eng::Ref<StateUIController> stateUIController;
    eng::Ref<DialogUIController> dialogUIController;
    bool healthKitTutorialFlag = false, toolKitTutorialFlag = false;
    eng::Ref<eng::TweenAlpha> outOfAmmoLabel;
    eng::Ref<eng::TextWidget> outOfAmmoLabelText;
    eng::Ref<BuyKitPageController> buyKitPage;
    eng::Ref<eng::TapListener> bulletVideoBtn;
    bool clickTaskLabelFlag = false;
    bool taskLabelTimeCountFlag = false;
    float taskLabelTimeCount = 0.f;
    bool clickTaskCheckFlag = false;
    int lockIndex = 0;
    GAMEMODE lockMode = GAMEMODE::NORMAL;
    bool lockWeaponFlag = false;
    bool getOnCarBtnFlag = false;
    bool delayEnableGetOnCarBtn = false;
    float xPos = 0.f, yPos = 0.f;
    int policeStarRedraws = 0;  ///< CheckPoliceLevel calls (the wanted level and the pools tell the HUD)

    // --- layout (called by the modes, the player and the pages) ---------------------------------
    /// Resets the HUD to its free-roam layout.
    void InitUI();
    /// Driving layout.
    void OnChangCarUI();
    /// On-foot layout.
    void OnChangePlayerUI();
    /// Weapon panel and ammunition text for a player state.
    void SetTopRightLabel(PLAYERSTATE cState);
    /// Ammunition text of the hand gun / the machine gun.
    void ReflashHandGunBulletNum();
    void ReflashMachineGunBulletNum();
    /// Punch or shoot button for a player state.
    void ChangePlayerFireBtn(PLAYERSTATE cState);
    /// Kit count labels.
    void OnInitHealthKitNum();
    void OnInitToolKitNum();
    /// Redraws the wanted stars.
    void CheckPoliceLevel();
    /// Notice label: shown with word unless already shown.
    void EnableOutOffAmmo(const std::string& word);
    void DisableOutOffAmmo();
    /// Locate labels.
    void EnableLocateLabel(eng::Node* target);
    void EnableLocateLabel(const std::vector<eng::Node*>& targets);
    void DisableLocateLabel();
    /// A world point as an edge-clamped HUD position (bottom-left origin).
    eng::vec3 ConvertObjToViewPos(eng::vec3 obj);
    /// The same from a viewport point (x, y across the screen 0..1, z the depth).
    eng::vec3 ConvertViewportToViewPos(eng::vec3 v);
    void OnEnableGetOnCarBtn();
    void OnDisableGetOnCarBtn();

    // --- buttons ----------------------------------------------------------------------------------
    void OnPressPlayer_ShotBtn(eng::Node* obj, bool isPress);
    void OnClickReloadBtn(eng::Node* obj);
    void OnPressCar_TurnLeftBtn(eng::Node* obj, bool isPress);
    void OnPressCar_TurnRightBtn(eng::Node* obj, bool isPress);
    void OnPressCar_AccBtn(eng::Node* obj, bool isPress);
    void OnPressCar_BrakeBtn(eng::Node* obj, bool isPress);
    void OnClickPlayer_BoxingBtn(eng::Node* obj);
    void OnClickCtl_GetOnCarBtn(eng::Node* obj);
    void OnClickCtl_LeftChangeBtn(eng::Node* obj);
    void OnClickCtl_RightChangeBtn(eng::Node* obj);
    void OnClickBulletVideoBtn(eng::Node* obj);
    void OnClickAddHealthBtn(eng::Node* obj);
    void OnClickToolKitBtn(eng::Node* obj);
    void OnClickResetPlayerCarBtn(eng::Node* obj);
    /// Opens the pause page (not during the first-launch tutorial).
    void OnClickPauseBtn(eng::Node* obj);

    // --- mission entry and the death screen --------------------------------------------------------
    void OnClickTaskLabelBtn(eng::Node* btn);
    void DisableTaskLabel();
    void ResetTaskCheckLabel();
    void OnClickBackTaskBtn(eng::Node* btn);
    void OnClickTaskCheckBtn(eng::Node* btn);
    void DelayEnableGetOnCarBtn();
    void DelayScreen();
    void OnClickBuyHandGunBulletBtn(eng::Node* btn);
    void OnClickBuyMachineGunBulletBtn(eng::Node* btn);
    void DisableTaskCheck();
    void OnDieUIEnable();
    void OnClickDieCheckBtn(eng::Node* btn);
    /// Creates "UI/GameVideo" under uiRoot and resets it for the reward (the foundation's video callback).
    void OpenVideoDialog(VIDEOTYPE type);

    static void reflect(eng::Reflect<GameUIController>& r);
    void onCreate() override;
    void onStart() override;
    void onDestroyed() override;
    void onFrame() override;
    void onFocus(bool focused) override;

  private:
    void InitBtn();
    void AdoptPlayer();
    void DrawPoliceStars();
    void SetBulletText(GunCtl* gun);
    GunCtl* GunOf(PLAYERSTATE s) const;
    bool BulletVideoOffered(PLAYERSTATE s) const;
    void OpenKitPage(bool health);
    void EndKitTutorial(eng::TapListener* kitBtn);
    void BuyBullets(bool hand);
    eng::vec3 ViewportOf(eng::vec3 world) const;
    float PlayerDistance(eng::vec3 p) const;
    void GetOnNearestCar();
    void GetOffCar();
    eng::Node* OpenPage(std::string_view path, eng::Node* parent);

    eng::vec3 preFireTargetPos_{0.f};
    int sumBulletNum_ = 0;
    eng::vec2 pos_{0.f};
    bool fingerFlag_ = false;
    bool anchorApplied_ = false;
    bool playerBound_ = false;
};

}  // namespace city
