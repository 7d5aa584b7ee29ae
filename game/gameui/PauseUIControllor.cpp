/*
 * Runs the pause page from the moment it is shown until play resumes, a mission is given up or the
 * city is left. Open and OnSettingClosed both go through ResetPauseUI, which hides the HUD, stops
 * game time and fills the page from GlobalInf. QuitPauseUI is the way back for resuming and for
 * giving up. Each UI state pushed here, PAUSE or SETTING, is popped by the handler that leaves it
 * on those paths, so pushes and pops have to stay paired. Giving up takes two steps, the tap and
 * then DelayGiveUp, with the fade in between.
 */
#include "game/gameui/PauseUIControllor.h"

#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/Time.h"
#include "engine/scene/Scenes.h"
#include "engine/ui/NumberFormat.h"
#include "engine/ui/SpriteWidget.h"
#include "engine/ui/TapListener.h"
#include "engine/ui/TextWidget.h"
#include "engine/ui/TweenAlpha.h"
#include "game/city/GameController.h"
#include "game/foundation/AudioController.h"
#include "game/foundation/GameContext.h"
#include "game/foundation/GlobalInf.h"
#include "game/foundation/Platform.h"
#include "game/foundation/StoreDateController.h"
#include "game/gameui/ADShowController.h"
#include "game/gameui/BlackScreen.h"
#include "game/gameui/CityPages.h"
#include "game/gameui/GameSenceBackBtnCtl.h"
#include "game/gameui/GameUIController.h"
#include "game/gameui/StateUIController.h"
#include "game/gameui/TaskBoardController.h"
#include "game/player/GunCtl.h"
#include "game/player/PlayerController.h"
#include "game/player/PlayerMovementCtl.h"

namespace city {

ENG_REGISTER(PauseUIControllor)

namespace {
// Writes only on a change, so a node already in the wanted state gets no setOwnActive call. A null
// node is accepted, which lets callers pass nodeOf results unchecked.
void setOn(eng::Node* n, bool on) {
    if (n && n->ownActive() != on) n->setOwnActive(on);
}
// Turns a reference to any component type into its node, or null when the reference is empty,
// ready for setOn.
template <class C>
eng::Node* nodeOf(const eng::Ref<C>& c) {
    C* p = c.get();
    return p ? p->node() : nullptr;
}
}  // namespace

// DelayGiveUp is registered because OnClickGiveUpBtn schedules it by this name.
void PauseUIControllor::reflect(eng::Reflect<PauseUIControllor>& r) {
    r.field("resumeBtn", &PauseUIControllor::resumeBtn)
        .field("settingBtn", &PauseUIControllor::settingBtn)
        .field("mainMenuBtn", &PauseUIControllor::mainMenuBtn)
        .field("giveUpBtn", &PauseUIControllor::giveUpBtn)
        .field("btnPic", &PauseUIControllor::btnPic)
        .field("curKillLabel", &PauseUIControllor::curKillLabel)
        .field("curTimeSpentLabel", &PauseUIControllor::curTimeSpentLabel)
        .field("curDistance", &PauseUIControllor::curDistance)
        .method("DelayGiveUp", &PauseUIControllor::DelayGiveUp);
}

void PauseUIControllor::onCreate() {
    if (auto* b = resumeBtn.get()) b->onClick.add(this, &PauseUIControllor::OnClickResumeBtn);
    if (auto* b = settingBtn.get()) b->onClick.add(this, &PauseUIControllor::OnClickSettingBtn);
    if (auto* b = mainMenuBtn.get()) b->onClick.add(this, &PauseUIControllor::OnClickMainMenuBtn);
    if (auto* b = giveUpBtn.get()) b->onClick.add(this, &PauseUIControllor::OnClickGiveUpBtn);
}

// Seconds are not padded: 125 gives "2:5" and 60 gives "1:0". A negative input counts as 0 and
// gives "0:0".
std::string PauseUIControllor::ChangeSecToMin(int sec) {
    if (sec < 0) sec = 0;
    return std::to_string(sec / 60) + ":" + std::to_string(sec % 60);
}

// The page is activated before it is filled, and the PAUSE state pushed here is the one that
// resuming or giving up pops.
void PauseUIControllor::Open() {
    node()->setActiveTree(true);
    ResetPauseUI();
    if (GameSenceBackBtnCtl* s = GameSenceBackBtnCtl::instance.get())
        s->ChangeGameUIState(GAMEUISTATE::PAUSE);
    // Let go of assets nothing refers to any more while the world stands still.
    if (auto* scenes = engine().get<eng::Scenes>()) scenes->releaseUnused();
    if (AudioController* a = AudioController::instance.get()) a->pauseSounds();
}

// Also runs when the settings page closes, so each step must bear being repeated during one pause.
// In a mission the task-pause event is sent on each of these runs.
void PauseUIControllor::ResetPauseUI() {
    if (GameUIController* hud = GameUIController::instance.get()) {
        setOn(hud->controlUIRoot.get(), false);
        setOn(hud->carUI.get(), false);
        // tempUI itself stays as it is; only its direct children are hidden.
        if (eng::Node* temp = hud->tempUI.get())
            for (int i = 0; i < temp->childCount(); ++i) setOn(temp->child(i), false);
        setOn(nodeOf(hud->taskBoardController), false);
        setOn(nodeOf(hud->stateUIController), false);
        setOn(nodeOf(hud->resetPlayerCarBtn), false);
        setOn(nodeOf(hud->outOfAmmoLabel), false);
    }
    time().setScale(0.f);
    GameController* gc = GameController::instance.get();
    // Any mode other than NORMAL counts as a mission, and so does not offer the main menu. Without
    // a GameController the page falls back to the free-roam buttons.
    const bool mission = gc && gc->curGameMode != GAMEMODE::NORMAL;
    if (mission) {
        GameUIController* hud = GameUIController::instance.get();
        if (hud) Platform::flurryEvent_onTaskPause(static_cast<int>(hud->gameMode), hud->taskIndex);
        // The two buttons exclude each other, so one goes off as the other goes on, and btnPic
        // follows the same choice.
        setOn(nodeOf(mainMenuBtn), false);
        setOn(nodeOf(giveUpBtn), true);
        if (auto* pic = btnPic.get()) pic->setSprite("giveup");
    } else {
        setOn(nodeOf(giveUpBtn), false);
        setOn(nodeOf(mainMenuBtn), true);
        if (auto* pic = btnPic.get()) pic->setSprite("home");
    }
    Platform::showFeatureView(static_cast<int>(FeatureViewPosType::MIDDLE));
    if (auto* l = curKillLabel.get()) l->setText(std::to_string(GlobalInf::curKill));
    if (auto* l = curTimeSpentLabel.get()) l->setText(ChangeSecToMin(GlobalInf::GetCurTime()));
    // The distance is shown with two decimals, so 1.5 reads "1.50km".
    if (auto* l = curDistance.get()) l->setText(eng::fmtFixed(GlobalInf::curDistance, 2) + "km");
    if (ADShowController* ad = ADShowController::instance.get()) {
        if (ad->showFlag) {
            // showFlag is a one-time request: it is cleared before the ad is shown, so the next
            // refill shows none unless the flag has been set again.
            ad->showFlag = false;
            Platform::showFullScreenSmall();
        }
    }
}

// Leaves the page's own node, the UI state and the sounds to the callers, which differ in when
// they handle them.
void PauseUIControllor::QuitPauseUI() {
    GameUIController* hud = GameUIController::instance.get();
    if (hud) {
        hud->InitUI();
        // The shorter list bounds the index, so a label without a matching target entry is not
        // touched. Unlike the map's close, this does not check whether the target itself is set.
        const size_t n = std::min(hud->locateTargetList.size(), hud->locateLabelList.size());
        for (size_t i = 0; i < n; ++i)
            if (eng::Node* l = hud->locateLabelList[i].get()) l->setOwnActive(true);
    }
    time().setScale(1.f);
    Platform::hideFeatureView();
}

void PauseUIControllor::OnClickResumeBtn(eng::Node*) {
    QuitPauseUI();
    node()->setOwnActive(false);
    if (GameSenceBackBtnCtl* s = GameSenceBackBtnCtl::instance.get()) s->PopGameUIState();
    if (AudioController* a = AudioController::instance.get()) a->resumeSounds();
}

void PauseUIControllor::OnClickSettingBtn(eng::Node*) {
    // The page is opened under this node's parent, not under this node, because this node is
    // switched off below.
    eng::Node* page = CityPages::Open(world(), "UI/Setting", node()->parent());
    // A settings page that cannot be opened leaves the pause page as it was.
    if (!page) return;
    if (GameSenceBackBtnCtl* s = GameSenceBackBtnCtl::instance.get())
        s->ChangeGameUIState(GAMEUISTATE::SETTING);
    node()->setOwnActive(false);
}

// Popping SETTING uncovers the PAUSE state pushed by Open, so no new PAUSE is pushed here.
void PauseUIControllor::OnSettingClosed() {
    if (GameSenceBackBtnCtl* s = GameSenceBackBtnCtl::instance.get()) s->PopGameUIState();
    node()->setActiveTree(true);
    ResetPauseUI();
}

// Each gun is saved on its own under its current index. Without a player or a gun that count is
// skipped, while the play time and the statistics are still written.
void PauseUIControllor::FlushOnLeavingCity() {
    PlayerController* p = PlayerController::instance.get();
    if (GunCtl* g = p ? p->machineGun.get() : nullptr)
        StoreDateController::SetMachineGunBulletNum(GlobalInf::machineGunIndex, g->totalLeft());
    if (GunCtl* g = p ? p->gun.get() : nullptr)
        StoreDateController::SetHandGunBulletNum(GlobalInf::handgunIndex, g->totalLeft());
    StoreDateController::AddPlayTime();
    StoreDateController::SetCountData();
}

void PauseUIControllor::OnClickMainMenuBtn(eng::Node*) {
    // The scene loaded is the loading scene, not the menu; the menu is named in nextSence
    // beforehand as the destination.
    GlobalInf::nextSence = "MenuSence";
    if (auto* scenes = engine().get<eng::Scenes>()) scenes->loadScene("LoadingSence");
    FlushOnLeavingCity();
    Platform::hideFeatureView();
}

void PauseUIControllor::OnClickGiveUpBtn(eng::Node*) {
    // Time has to run again first: DelayGiveUp waits 0.5 s of game time, which would not pass at
    // scale 0.
    time().setScale(1.f);
    if (BlackScreen* black = BlackScreen::instance.get()) black->TurnOffScreen();
    GameUIController* hud = GameUIController::instance.get();
    if (hud) hud->DisableLocateLabel();
    after("DelayGiveUp", kGiveUpDelay);
    Platform::hideFeatureView();
    if (PlayerController* p = PlayerController::instance.get())
        if (PlayerMovementCtl* m = p->moveCtl.get()) m->disableMoveFlag = false;
    if (hud) hud->disableCarBtnFlag = false;
    if (GameSenceBackBtnCtl* s = GameSenceBackBtnCtl::instance.get()) s->PopGameUIState();
    // The mode and task index are read at the tap, half a second before DelayGiveUp switches the
    // mode to NORMAL.
    if (hud) Platform::flurryEvent_onTaskQuit(static_cast<int>(hud->gameMode), hud->taskIndex);
}

// The page stays up until this second step, under the fade begun by the tap. The UI state was
// popped at the tap, so it is not popped again here.
void PauseUIControllor::DelayGiveUp() {
    QuitPauseUI();
    node()->setOwnActive(false);
    if (GameController* gc = GameController::instance.get()) gc->ChangeMode(GAMEMODE::NORMAL, 0);
}

}  // namespace city
