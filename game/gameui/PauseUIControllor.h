#pragma once
// The pause page: freezes the world, shows the run's kills, time and distance, and offers resume, settings,
// the main menu (free roam) or giving up (in a mission).
#include <string>

#include "engine/core/Comp.h"
#include "engine/core/Ref.h"

namespace eng {
class TapListener;
class TextWidget;
class SpriteWidget;
}  // namespace eng

namespace city {

class PauseUIControllor : public eng::Comp {
    ENG_COMP(PauseUIControllor, eng::Comp)
  public:
    /// Game seconds from giving up to the switch back to free roam.
    static constexpr float kGiveUpDelay = 0.5f;

    eng::Ref<eng::TapListener> resumeBtn, settingBtn, mainMenuBtn, giveUpBtn;
    eng::Ref<eng::SpriteWidget> btnPic;  ///< "home" in free roam, "giveup" in a mission
    eng::Ref<eng::TextWidget> curKillLabel, curTimeSpentLabel, curDistance;

    /// The pause button's step: page shown, PAUSE pushed, sounds paused.
    void Open();
    /// Hides the HUD under the page, freezes the world and fills the page.
    void ResetPauseUI();
    /// Back to the HUD (the page's closing steps common to resume and give up).
    void QuitPauseUI();
    /// "m:s" without leading zeros.
    static std::string ChangeSecToMin(int sec);

    void OnClickResumeBtn(eng::Node* clicked);
    void OnClickSettingBtn(eng::Node* clicked);
    void OnClickMainMenuBtn(eng::Node* clicked);
    void OnClickGiveUpBtn(eng::Node* clicked);
    void DelayGiveUp();
    /// The settings page was closed: the pause page again.
    void OnSettingClosed();
    /// What leaving the city saves: the guns' ammunition, the play time and the run statistics.
    static void FlushOnLeavingCity();

    static void reflect(eng::Reflect<PauseUIControllor>& r);
    void onCreate() override;
};

}  // namespace city
