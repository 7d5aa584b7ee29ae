#pragma once
// The mission result page ("UI/TaskEndUI"). The mission mode instantiates it and calls Reset once; the page
// rates the run, pays and saves at once, then reveals the result on the real clock and hands control back
// through OK (free roam), restart (the same mission) or the store (the menu scene).
#include <array>
#include <vector>

#include "engine/core/Comp.h"
#include "engine/core/Ref.h"
#include "game/foundation/GameEnums.h"
#include "game/foundation/Records.h"

namespace eng {
class Node;
class TapListener;
class TextWidget;
class SpriteWidget;
class TweenPos;
}  // namespace eng

namespace city {

class LevelUpUIController;
class RatePageController;

class TaskEndUIController : public eng::Comp {
    ENG_COMP(TaskEndUIController, eng::Comp)
  public:
    static constexpr float kMoneyTime = 0.2f;
    static constexpr float kKitTime = 0.4f;
    static constexpr float kItemTime = 0.6f;
    static constexpr float kStar1Time = 1.2f;
    static constexpr float kStar2Time = 1.6f;
    static constexpr float kStar3Time = 2.0f;
    static constexpr float kPopupDelay = 0.5f;  ///< level-up or dialog after the verdict
    static constexpr float kLeaveDelay = 0.5f;  ///< OK / restart to their delayed call

    eng::Ref<eng::TapListener> okBtn, restartBtn;
    eng::Ref<eng::TextWidget> taskTypeLabel, taskLevelLabel;
    eng::Ref<eng::TextWidget> scoresLabel, scoresNextStarLabel, bestScoreLabel;
    eng::Ref<eng::TextWidget> scoresLabelNum, scoresNextStarLabelNum, bestScoreLabelNum;
    eng::Ref<eng::TextWidget> moneyLabel, kitLabel, itemLabel;
    eng::Ref<eng::SpriteWidget> cashPic, goldPic, kitPic, handGunPic, machineGunPic, carPic;
    std::vector<eng::Ref<eng::Node>> stars;  ///< the three earned stars
    std::vector<eng::Ref<eng::Node>> emptyStars;
    eng::Ref<eng::SpriteWidget> gameLabelPic;  ///< the verdict picture
    eng::Ref<eng::TweenPos> star1TweenPos, star3TweenPos;
    eng::Ref<eng::Node> successObjRoot, failObjRoot;
    eng::Ref<eng::TapListener> storeBtn;

    int starNum = 0;
    int score = 0;
    GAMEMODE gameMode = GAMEMODE::NORMAL;
    int taskIndex = 0;
    bool failFlag = false;
    TaskInfo taskInfo;              ///< a copy of the mission record as it stood after the rating
    float labelTime = 1.f;          ///< when the verdict shows (seconds after Reset)
    bool enableBtn = false;         ///< the page's buttons answer
    int firstGetNewStartIndex = 0;  ///< 0 cash by stars, 1 first-win gold, 2 three-star gold, 3 both
    float lerpCountTime = 0.f;
    bool lerpFlag = false;
    int scoreTarget = 0, nextStartScoreTarget = -1, bestScoreTarget = 0;
    bool cashFlag = false, goldFlag = false, kitFlag = false, carFlag = false, handGunFlag = false,
         machineGunFlag = false;
    eng::Ref<LevelUpUIController> levelUpUIController;
    eng::Ref<RatePageController> ratePageController;
    bool dialogFlag = false;  ///< the guided dialog is due on this page
    bool levelUpUIFlag = false;
    double beginTime = 0.0;  ///< real clock at Reset
    int rewardMoney = 0;
    int healthToolKitFlag = 0;  ///< 0 none, 1 health kit, 2 tool kit
    ITEMTYPE itemType = ITEMTYPE::HANDGUN;
    int itemIndex = 0;
    bool validResult = false;  ///< Reset found the mode, mission and reward rows

    /// Rates, pays, counts and saves the run; then the reveal begins. The only entry of the mission modes.
    void Reset(bool isFail, GAMEMODE mode, int tIndex, int sc, int rewardIndex);
    /// The page's OK (and the back key in ENDMISSION): back to free roam behind the fade.
    void OnClickOKBtn(eng::Node* clicked);
    /// Delayed after OK: switches to free roam, reveals and destroys the page.
    void ChangeMode();
    /// The restart button: the same mission again through the briefing's confirm.
    void OnClickRestartBtn(eng::Node* clicked);
    /// Delayed after restart: destroys the page.
    void Restart();
    /// The store button: leaves for the menu scene with the run's counts flushed.
    void OnClickStoreBtn(eng::Node* clicked);
    /// Forgets the HUD's handle when it is this page.
    void Destroy();

    /// Caption and score caption of a mission kind; empty strings outside the nine.
    static std::array<const char*, 2> Captions(GAMEMODE mode);
    /// The stars of a score against a mission's thresholds (lower-is-better and the small-phone halving).
    static int RateScore(const TaskInfo& info, int sc);

    static void reflect(eng::Reflect<TaskEndUIController>& r);
    void onCreate() override;
    void onFrame() override;
    void onDestroyed() override;

  private:
    void layout(bool won);
    void payMoney(const TaskRewardInfo* reward);
    void rollKit(const TaskRewardInfo* reward);
    void rollItem(const TaskRewardInfo* reward);
    void countUp(float t);
};

}  // namespace city
