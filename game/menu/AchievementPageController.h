#pragma once
// The achievements tab of the character menu: fifteen lifetime statistics with three levels each, paying
// cash, then gold, then three kits; claimable rows first, then by progress, completed rows last.
#include <vector>

#include "engine/math/Types.h"
#include "game/menu/CharacterPageRoot.h"

namespace city {

class AchievementItem;

class AchievementPageController : public CharacterPageRoot {
    ENG_COMP(AchievementPageController, CharacterPageRoot)

  public:
    static constexpr int kCount = 15;
    static constexpr int kLevels = 3;
    /// Rows are this far apart, in reference units.
    static constexpr float kRowPitch = 100.f;

    std::vector<eng::Ref<AchievementItem>> items;
    /// Levels claimed per achievement, 0 to 3.
    std::vector<int> achievementLevel = std::vector<int>(kCount, 0);
    std::vector<int> pageIndex = std::vector<int>(kCount, 0);
    std::vector<float> pageVal = std::vector<float>(kCount, 0.f);
    eng::Colour goldColor{1.f, 1.f, 0.192f, 1.f};
    eng::Colour copperColor{1.f, 0.5686f, 0.2824f, 1.f};
    eng::Ref<eng::Node> pagePanel;
    bool initFlag = false;
    /// Claims are locked for 0.5 s after a press.
    bool disableBtnFlag = false;

    /// Reads the saved levels.
    void GetAchievementLevel();
    /// Saves the levels.
    void SetAchievementLevel();
    /// Achievement i has a level left and its value reaches the next threshold.
    bool CheckAchievementState(int i);
    bool CheckAchievementVal(int value, int i) const;
    /// The statistic achievement i measures.
    static int Value(int i);
    void InitPage();
    void InitItems(AchievementItem* item, int value, int index);
    /// Orders the rows: claimable first, then by falling progress, completed last.
    void ResetPageIndex();
    /// Binds each row's button to its handler.
    void InitBtn();
    void OnClickAchievementBtn(int value, int index);
    void OnClickTotalKillAchievement(eng::Node* clicked);
    void OnClickKillCitizens(eng::Node* clicked);
    void OnClickKillGangsters(eng::Node* clicked);
    void OnClickKillCops(eng::Node* clicked);
    void OnClickPunchKillNum(eng::Node* clicked);
    void OnClickHandGunKillNum(eng::Node* clicked);
    void OnClickMachineGunKillNum(eng::Node* clicked);
    void OnClickCarKillNum(eng::Node* clicked);
    void OnClickDrivingDistance(eng::Node* clicked);
    void OnClickCompleteTaskNum(eng::Node* clicked);
    void OnClickCompleteDifTaskNum(eng::Node* clicked);
    void OnClickThreeStarTaskNum(eng::Node* clicked);
    void OnClickEarnedCash(eng::Node* clicked);
    void OnClickEarnedGold(eng::Node* clicked);
    void OnClickSpentTime(eng::Node* clicked);
    void DelayEnableBtn();

    static void reflect(eng::Reflect<AchievementPageController>& r);
    void onStart() override;
    void onEnabled() override;
    void onFrame() override;

  private:
    AchievementItem* Row(int i) const;
};

}  // namespace city
