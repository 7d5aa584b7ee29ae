/*
 * Shows one of three messages over a frozen world and carries out what follows from it. Reset
 * picks the texts by CurrentKind, and OnClickOKBtn asks CurrentKind again to choose the action, so
 * the globals behind it should not change while the dialog is open. Two of the kinds play the
 * closing transition and set disableAt_, which onFrame watches in order to hide the dialog; the
 * upgrade kind leaves for the menu scene instead.
 */
#include "game/gameui/DialogUIController.h"

#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/scene/Scenes.h"
#include "engine/ui/SpriteWidget.h"
#include "engine/ui/TapListener.h"
#include "engine/ui/TextWidget.h"
#include "engine/ui/TweenScale.h"
#include "game/foundation/GlobalInf.h"
#include "game/foundation/Platform.h"
#include "game/gameui/GameStateController.h"
#include "game/gameui/GameUIController.h"
#include "game/gameui/PauseUIControllor.h"
#include "game/gameui/TaskEndUIController.h"

namespace city {

ENG_REGISTER(DialogUIController)

void DialogUIController::reflect(eng::Reflect<DialogUIController>& r) {
    r.field("titleLabel", &DialogUIController::titleLabel)
        .field("wordsLabel", &DialogUIController::wordsLabel)
        .field("scale", &DialogUIController::scale)
        .field("okBtn", &DialogUIController::okBtn)
        .field("back", &DialogUIController::back)
        .method("DelayDisable", &DialogUIController::DelayDisable);
}

void DialogUIController::onStart() {
    if (auto* b = okBtn.get()) b->onClick.add(this, &DialogUIController::OnClickOKBtn);
}

// The order matters: in the last tutorial state the completion message wins even if
// upgradeTutorialFlag is set. That state is 10 for new users and 7 for others, so a new user at 7
// falls through to the checks below.
DialogUIController::Kind DialogUIController::CurrentKind() {
    const bool last = (GlobalInf::gameState == 7 && !GlobalInf::newUserFlag) ||
                      (GlobalInf::gameState == 10 && GlobalInf::newUserFlag);
    if (last) return Kind::LastState;
    if (GlobalInf::upgradeTutorialFlag) return Kind::Upgrade;
    return Kind::SecretItem;
}

void DialogUIController::Reset() {
    // Drops a hide still pending from an earlier close, which would otherwise switch off the
    // dialog just opened.
    disableAt_ = -1.0;
    node()->setActiveTree(true);
    if (eng::TweenScale* s = scale.get()) s->playFwd();
    time().setScale(0.f);
    // The secret item texts are the default; the other two kinds replace them below.
    const char* title = "SECRET ITEM";
    const char* words =
        "There're secret items scartterd\naround the whole city. The man\nwho collect all of them will be\n"
        "rewarded with Top Equipment";
    switch (CurrentKind()) {
        case Kind::LastState:
            title = "TUTORIAL COMPLETE";
            words =
                "You have passed all the\ntutorials. I'm quite sure that\nyou know what to do next.\nGood "
                "luck "
                "and have fun!";
            break;
        case Kind::Upgrade:
            title = "UPGRADE";
            words = "Good job!\nBut before you start next,\nlet's do something in the store.\n";
            break;
        case Kind::SecretItem:
            break;
    }
    if (eng::TextWidget* t = titleLabel.get()) t->setText(title);
    if (eng::TextWidget* w = wordsLabel.get()) w->setText(words);
}

void DialogUIController::OnClickOKBtn(eng::Node*) {
    switch (CurrentKind()) {
        case Kind::LastState: {
            // The kind was already settled by the switch, so moving the game state on here cannot
            // change which branch runs.
            if (GameStateController* g = GameStateController::instance.get()) g->ChangeGameState();
            if (eng::TweenScale* s = scale.get()) s->playBack();
            // The node stays active for kDisableDelay real seconds, which gives the shrinking
            // transition time to be seen.
            disableAt_ = time().realNow() + kDisableDelay;
            // Only a live result page gets its buttons back; without one (a level-up came first) the world
            // must not stay frozen.
            GameUIController* hud = GameUIController::instance.get();
            if (TaskEndUIController* result = hud ? hud->taskEndUIControllor.get() : nullptr)
                result->enableBtn = true;
            else
                time().setScale(1.f);
            break;
        }
        case Kind::Upgrade:
            // Chooses the hand gun page over the car page as the one to return to.
            GlobalInf::backToHandGunPageFlag = true;
            GlobalInf::backToCarPageFlag = false;
            // Set before the loading scene is requested, so that the target is in place when that
            // scene starts.
            GlobalInf::nextSence = "MenuSence";
            if (auto* scenes = engine().get<eng::Scenes>()) scenes->loadScene("LoadingSence");
            PauseUIControllor::FlushOnLeavingCity();
            Platform::hideFeatureView();
            break;
        case Kind::SecretItem:
            if (eng::TweenScale* s = scale.get()) s->playBack();
            // Unfreezes at once, without the result page check of the last tutorial state.
            time().setScale(1.f);
            disableAt_ = time().realNow() + kDisableDelay;
            break;
    }
}

void DialogUIController::onFrame() {
    // On the real clock: the dialog may close while the world stays frozen under a result page.
    if (disableAt_ >= 0.0 && time().realNow() >= disableAt_) {
        disableAt_ = -1.0;
        DelayDisable();
    }
}

void DialogUIController::DelayDisable() {
    node()->setActiveTree(false);
}

}  // namespace city
