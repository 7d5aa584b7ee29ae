#pragma once
// The briefing page of a mission: its title, description and stars, the three reward lines, and the two
// ammunition refills with their prices. The HUD binds the buttons and shows the page.
#include <array>
#include <vector>

#include "engine/core/Comp.h"
#include "engine/core/Ref.h"
#include "game/foundation/GameEnums.h"

namespace eng {
class TapListener;
class TextWidget;
}  // namespace eng

namespace city {

class TaskLabelUIController : public eng::Comp {
    ENG_COMP(TaskLabelUIController, eng::Comp)
  public:
    /// One reward line: [0] car, [1] hand gun, [2] machine gun pictures.
    using LinePics = std::vector<eng::Ref<eng::Node>>;

    eng::Ref<eng::TextWidget> modeLabel, describeLabel;
    eng::Ref<eng::Node> backGround, rootObj;
    std::vector<eng::Ref<eng::Node>> star, emptyStar;
    eng::Ref<eng::TapListener> okBtn, cancelBtn, buyHandGunBulletBtn, buyMachineGunBulletBtn;
    int taskIndex = 0;
    int starNum = 0;  ///< stars shown
    LinePics line1Pic, line2Pic, line3Pic;
    std::vector<eng::Ref<eng::TextWidget>> lineLabel;  ///< one per reward line
    int toolKitPrise = 0;                              ///< unread here
    int healthKitPrise = 0;                            ///< unread here
    int handGunBulletPrise = 0;                        ///< cash for the missing hand-gun bullets
    int machineGunBulletPrise = 0;                     ///< cash for the missing machine-gun bullets
    eng::Ref<eng::TextWidget> handGunBulletPriseLabel, machineGunBulletPriseLabel;
    eng::Ref<eng::TextWidget> handGunBulletNumLabel, machineGunBulletNumLabel;

    /// Fills the page for a mission.
    void ResetTaskCheckUI(GAMEMODE mode, int index);
    /// Fills the three reward lines from a reward row.
    void CheckTaskRewardInfo(int rewardIndex);
    /// Fills one reward line with item lineIndex of a reward row.
    void CheckRewardInfoInLine(LinePics& pics, int rewardIndex, int lineIndex);

    static void reflect(eng::Reflect<TaskLabelUIController>& r);
};

}  // namespace city
