#pragma once
// The settings page ("UI/Setting") of both scenes: sound, music and notification switches, tilt or button
// steering, credits; every change is saved at once.
#include "engine/core/Comp.h"

namespace eng {
class TapListener;
class CheckToggle;
}  // namespace eng

namespace city {

class SettingController : public eng::Comp {
    ENG_COMP(SettingController, eng::Comp)

  public:
    /// The open settings page, or none.
    static inline eng::Ref<SettingController> instance;

    eng::Ref<eng::TapListener> gravityBtn;
    eng::Ref<eng::TapListener> handleBtn;
    eng::Ref<eng::CheckToggle> gravityBtnToggle;
    eng::Ref<eng::CheckToggle> handleBtnToggle;
    eng::Ref<eng::TapListener> voiceBtn;
    eng::Ref<eng::TapListener> controlBtn;
    eng::Ref<eng::TapListener> creditsBtn;
    eng::Ref<eng::Node> auidioPageRoot;
    eng::Ref<eng::Node> drivingPageRoot;
    eng::Ref<eng::Node> creditsRoot;
    eng::Ref<eng::TapListener> backBtn;
    eng::Ref<eng::Node> gravityPicRoot;
    eng::Ref<eng::Node> handlePicRoot;
    eng::Ref<eng::TapListener> musicBtn;
    eng::Ref<eng::TapListener> soundBtn;
    eng::Ref<eng::TapListener> notifiBtn;
    eng::Ref<eng::Node> musicBtnMaskObj;
    eng::Ref<eng::Node> soundBtnMaskObj;
    eng::Ref<eng::Node> notifiBtnMaskObj;
    /// The page has laid itself out.
    bool startFlag = false;

    void OnInitVoicePage();
    void OnInitControlPage();
    void OnInitCreditsPage();
    void ResetControlBtn();
    void OnClickVoiceBtn(eng::Node* clicked);
    void OnClickControlBtn(eng::Node* clicked);
    void OnClickCreditsBtn(eng::Node* clicked);
    void OnClickSoundBtn(eng::Node* clicked);
    void OnClickMusicBtn(eng::Node* clicked);
    void OnClickNotificationBtn(eng::Node* clicked);
    void OnClickGravityBtn(eng::Node* clicked);
    void OnClickHandleBtn(eng::Node* clicked);
    /// Closes the page and returns to the page it was opened from.
    void OnClickBackBtn(eng::Node* clicked);

    static void reflect(eng::Reflect<SettingController>& r);
    void onCreate() override;
    void onStart() override;
    void onFrame() override;
    void onDestroyed() override;

  private:
    void ShowOnly(const eng::Ref<eng::Node>& page);
};

}  // namespace city
