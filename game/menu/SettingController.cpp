/*
 * Runs the settings page: three sub-pages of which one shows at a time, and switches that write
 * each change to GlobalInf and then to the stored settings. onCreate claims the shared instance,
 * onStart connects the buttons, and the first onFrame opens the audio sub-page. The sub-pages are
 * drawn from GlobalInf, so a handler changes the value there before it refreshes the display.
 * Closing has two ways out, chosen by whether the menu's back stack exists.
 */
#include "game/menu/SettingController.h"

#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/scene/Scenes.h"
#include "engine/ui/CheckToggle.h"
#include "engine/ui/TapListener.h"
#include "game/foundation/AudioController.h"
#include "game/foundation/GlobalInf.h"
#include "game/foundation/Platform.h"
#include "game/foundation/StoreDateController.h"
#include "game/gameui/GameUIController.h"
#include "game/gameui/PauseUIControllor.h"
#include "game/menu/MenuNodes.h"
#include "game/menu/MenuSenceBackBtnCtl.h"
#include "game/menu/MenuSenceController.h"
#include "game/menu/StartMenuController.h"

namespace city {

void SettingController::reflect(eng::Reflect<SettingController>& r) {
    r.field("gravityBtn", &SettingController::gravityBtn)
        .field("handleBtn", &SettingController::handleBtn)
        .field("gravityBtnToggle", &SettingController::gravityBtnToggle)
        .field("handleBtnToggle", &SettingController::handleBtnToggle)
        .field("voiceBtn", &SettingController::voiceBtn)
        .field("controlBtn", &SettingController::controlBtn)
        .field("creditsBtn", &SettingController::creditsBtn)
        .field("auidioPageRoot", &SettingController::auidioPageRoot)
        .field("drivingPageRoot", &SettingController::drivingPageRoot)
        .field("creditsRoot", &SettingController::creditsRoot)
        .field("backBtn", &SettingController::backBtn)
        .field("gravityPicRoot", &SettingController::gravityPicRoot)
        .field("handlePicRoot", &SettingController::handlePicRoot)
        .field("musicBtn", &SettingController::musicBtn)
        .field("soundBtn", &SettingController::soundBtn)
        .field("notifiBtn", &SettingController::notifiBtn)
        .field("musicBtnMaskObj", &SettingController::musicBtnMaskObj)
        .field("soundBtnMaskObj", &SettingController::soundBtnMaskObj)
        .field("notifiBtnMaskObj", &SettingController::notifiBtnMaskObj);
}

void SettingController::onCreate() {
    // The back key finds the page from the moment it exists.
    if (!instance) instance = this;
}

void SettingController::onStart() {
    // A button reference that is unset is skipped, so a layout without that button still starts.
    auto bind = [this](const eng::Ref<eng::TapListener>& b, void (SettingController::*fn)(eng::Node*)) {
        if (auto* l = b.get()) l->onClick.add(this, fn);
    };
    bind(gravityBtn, &SettingController::OnClickGravityBtn);
    bind(handleBtn, &SettingController::OnClickHandleBtn);
    bind(voiceBtn, &SettingController::OnClickVoiceBtn);
    bind(controlBtn, &SettingController::OnClickControlBtn);
    bind(creditsBtn, &SettingController::OnClickCreditsBtn);
    bind(backBtn, &SettingController::OnClickBackBtn);
    bind(notifiBtn, &SettingController::OnClickNotificationBtn);
    bind(musicBtn, &SettingController::OnClickMusicBtn);
    bind(soundBtn, &SettingController::OnClickSoundBtn);
    if (!instance) instance = this;
    Platform::showFeatureView(static_cast<int>(FeatureViewPosType::MIDDLE));
    startFlag = false;
}

// Lays the page out once: onStart clears startFlag, the first frame sets it and opens the audio
// sub-page, and later frames return at once.
void SettingController::onFrame() {
    if (startFlag) return;
    startFlag = true;
    OnInitVoicePage();
}

// A page closed by its back button has given instance up already, and another page may hold it by
// now, so only the current holder clears it.
void SettingController::onDestroyed() {
    if (instance.get() == this) instance = nullptr;
}

// Matches by the address of the reference, not by the node it refers to, so callers must pass one
// of the three members itself. A copy would match none of them and hide all three sub-pages.
void SettingController::ShowOnly(const eng::Ref<eng::Node>& page) {
    for (const eng::Ref<eng::Node>* p : {&auidioPageRoot, &drivingPageRoot, &creditsRoot})
        menu::setActive(*p, p == &page);
}

void SettingController::OnInitVoicePage() {
    ShowOnly(auidioPageRoot);
    menu::setActive(soundBtnMaskObj, GlobalInf::soundFlag);
    menu::setActive(musicBtnMaskObj, GlobalInf::musicFlag);
    menu::setActive(notifiBtnMaskObj, GlobalInf::notificationFlag);
}

void SettingController::OnInitControlPage() {
    ShowOnly(drivingPageRoot);
    ResetControlBtn();
}

void SettingController::OnInitCreditsPage() {
    ShowOnly(creditsRoot);
}

// Brings the driving page in line with carCtrlType. Only the chosen toggle is set to true; nothing
// here sets the other to false. The two pictures switch as a pair, and a type other than BUTTON
// shows the tilt picture.
void SettingController::ResetControlBtn() {
    const bool buttons = GlobalInf::carCtrlType == CARCTRLTYPE::BUTTON;
    if (auto* t = (buttons ? handleBtnToggle : gravityBtnToggle).get()) t->setValue(true);
    menu::setActive(handlePicRoot, buttons);
    menu::setActive(gravityPicRoot, !buttons);
}

void SettingController::OnClickVoiceBtn(eng::Node*) {
    OnInitVoicePage();
}
void SettingController::OnClickControlBtn(eng::Node*) {
    OnInitControlPage();
}
void SettingController::OnClickCreditsBtn(eng::Node*) {
    OnInitCreditsPage();
}

// The flag flips first, so the mask, the audio controller and the saved volume all follow the new
// value: a press while sound is on leaves soundFlag false, hides the mask and saves 0. Without an
// audio controller the choice is still shown and saved.
void SettingController::OnClickSoundBtn(eng::Node*) {
    AudioController* audio = AudioController::instance.get();
    GlobalInf::soundFlag = !GlobalInf::soundFlag;
    menu::setActive(soundBtnMaskObj, GlobalInf::soundFlag);
    if (audio) GlobalInf::soundFlag ? audio->turnOnSound() : audio->turnOffSound();
    StoreDateController::SetSoundVolume(GlobalInf::soundFlag ? 1.f : 0.f);
}

void SettingController::OnClickMusicBtn(eng::Node*) {
    AudioController* audio = AudioController::instance.get();
    GlobalInf::musicFlag = !GlobalInf::musicFlag;
    menu::setActive(musicBtnMaskObj, GlobalInf::musicFlag);
    if (audio) GlobalInf::musicFlag ? audio->turnOnMusic() : audio->turnOffMusic();
    StoreDateController::SetMusicVolume(GlobalInf::musicFlag ? 1.f : 0.f);
}

void SettingController::OnClickNotificationBtn(eng::Node*) {
    GlobalInf::notificationFlag = !GlobalInf::notificationFlag;
    menu::setActive(notifiBtnMaskObj, GlobalInf::notificationFlag);
    StoreDateController::SetNotificationFlag(GlobalInf::notificationFlag);
}

// The stored setting is a bool: true for tilt, false for buttons. carCtrlType must change before
// OnInitControlPage, since ResetControlBtn reads it to pick the toggle and the picture.
void SettingController::OnClickGravityBtn(eng::Node*) {
    GlobalInf::carCtrlType = CARCTRLTYPE::GRAVITY;
    StoreDateController::SetControlType(true);
    OnInitControlPage();
}

void SettingController::OnClickHandleBtn(eng::Node*) {
    GlobalInf::carCtrlType = CARCTRLTYPE::BUTTON;
    StoreDateController::SetControlType(false);
    OnInitControlPage();
}

void SettingController::OnClickBackBtn(eng::Node*) {
    if (node()->destroyPending()) return;  // closed already this frame
    // Destruction comes later, and onCreate claims instance only when it is empty, so giving it up
    // now lets a page opened in the meantime register itself.
    if (instance.get() == this) instance = nullptr;
    world().destroyLater(node());
    if (auto* scenes = engine().get<eng::Scenes>()) scenes->releaseUnused();
    // With a back stack the page was opened from the start menu, whose nodes were hidden then and
    // are shown again here. The badges are refreshed, and the sale button follows the offer flag
    // as it stands now, because the offer may have ended while the page was open.
    if (auto* stack = MenuSenceBackBtnCtl::instance.get()) {
        stack->PopMenuUIState();
        MenuSenceController* root = MenuSenceController::instance.get();
        if (StartMenuController* start = root ? root->startMenu.get() : nullptr) {
            menu::setActive(start->startMenuObj, true);
            menu::setActive(start->startBackGroundObj, true);
            start->CheckSignal();
            menu::setActive(start->dailyBounseDisableObj, false);
            menu::setActive(start->saleRoot, Platform::limitedTimeOfferFlag);
        }
        Platform::hideFeatureView();
        return;
    }
    // In the city: SETTING popped and the pause page shown again.
    GameUIController* hud = GameUIController::instance.get();
    if (PauseUIControllor* pause = hud ? hud->pauseUIControllor.get() : nullptr) pause->OnSettingClosed();
}

ENG_REGISTER(SettingController)

}  // namespace city
