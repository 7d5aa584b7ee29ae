/*
 * Keeps one game mode current and moves the game between modes. onCreate picks the first mode,
 * onStart resets it and onFrame drives it. A switch by mode value first handles labels, health and
 * the map, looks up component and music through ModeOf, and then passes the component to the
 * second ChangeMode, which runs Exit and Reset. The mission index travels in the index field, so
 * it must be stored before that inner switch.
 */
#include "game/city/GameController.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "game/foundation/AudioController.h"
#include "game/foundation/GlobalInf.h"
#include "game/foundation/Platform.h"
#include "game/foundation/StoreDateController.h"
#include "game/gameui/GameUIController.h"
#include "game/gameui/MiniMapController.h"
#include "game/missions/OnActiveActionCtl.h"
#include "game/missions/TaskLabelController.h"
#include "game/player/PlayerController.h"

namespace city {

ENG_REGISTER(GameController)

void GameController::reflect(eng::Reflect<GameController>& r) {
    // Created after the bootstrap and the free-roam mode, so their first frames run before this one's.
    r.priority(-10)
        .field("emptyMpde", &GameController::emptyMpde)
        .field("normalMode", &GameController::normalMode)
        .field("driveMode", &GameController::driveMode)
        .field("deliverMode", &GameController::deliverMode)
        .field("survivalMode", &GameController::survivalMode)
        .field("slotMode", &GameController::slotMode)
        .field("gunKillingMode", &GameController::gunKillingMode)
        .field("carKillingMode", &GameController::carKillingMode)
        .field("skillDrivingMode", &GameController::skillDrivingMode)
        .field("robbingCarMode", &GameController::robbingCarMode)
        .field("fightingMode", &GameController::fightingMode)
        .field("robMotorMode", &GameController::robMotorMode)
        .field("startLabelRoot", &GameController::startLabelRoot);
}

void GameController::onCreate() {
    if (!instance) instance = this;
    if (GlobalInf::firstOpenGameFlag) {
        // On the first launch preMode stays unset, because no mode came before the empty one.
        curMode = emptyMpde;
    } else {
        curMode = normalMode;
        preMode = normalMode;
    }
    // An unwired mode leaves curGameMode at its default, NORMAL.
    if (curMode) curGameMode = curMode->mode;
}

void GameController::onStart() {
    // The first mode is started directly, without ChangeMode, so no Exit, music or health step
    // runs for it.
    if (GameModeController* m = curMode.get()) m->Reset(0);
}

void GameController::onFrame() {
    // The pointer is read once per frame, so a mode switched to inside MyUpdate gets its own first
    // update on the next frame.
    if (GameModeController* m = curMode.get()) m->MyUpdate();
}

// A true result only means that the value names a mode; comp may still be null when the component
// is not wired, and the caller checks that separately. On false both outputs keep their old
// values.
bool GameController::ModeOf(GAMEMODE m, GameModeController*& comp, AudioType& music) const {
    switch (m) {
        case GAMEMODE::NORMAL:
            comp = normalMode.get();
            music = AudioType::FIGHTING;
            break;
        case GAMEMODE::DRIVING0:
            comp = driveMode.get();
            music = AudioType::DRIVING;
            break;
        case GAMEMODE::DELIVER:
            comp = deliverMode.get();
            music = AudioType::DRIVING;
            break;
        case GAMEMODE::SURVIVAL:
            comp = survivalMode.get();
            music = AudioType::DRIVING;
            break;
        case GAMEMODE::SLOT:
            comp = slotMode.get();
            music = AudioType::FIGHTING;
            break;
        case GAMEMODE::GUNKILLING:
            comp = gunKillingMode.get();
            music = AudioType::DRIVING;
            break;
        case GAMEMODE::CARKILLING:
            comp = carKillingMode.get();
            music = AudioType::DRIVING;
            break;
        case GAMEMODE::SKILLDRIVING:
            comp = skillDrivingMode.get();
            music = AudioType::FIGHTING;
            break;
        case GAMEMODE::ROBCAR:
            comp = robbingCarMode.get();
            music = AudioType::DRIVING;
            break;
        case GAMEMODE::FIGHTING:
            comp = fightingMode.get();
            music = AudioType::FIGHTING;
            break;
        case GAMEMODE::ROBMOTOR:
            comp = robMotorMode.get();
            music = AudioType::FIGHTING;
            break;
        default:
            return false;  // EMPTY, COUNT and anything outside the modes
    }
    return true;
}

void GameController::ChangeMode(GAMEMODE newMode, int i) {
    TaskLabelController* tasks = TaskLabelController::instance.get();
    if (newMode != GAMEMODE::NORMAL) {
        if (tasks) tasks->DisableFlag(newMode);
        if (eng::Node* root = startLabelRoot.get()) root->setActiveTree(false);
        // Every attempt at a mission starts with the health the player had in free roam.
        if (GlobalInf::restarFlag) {
            // A restart takes back the saved health instead of saving the current one. A player
            // who enters with 80 and falls to 30 starts again with 80. Clearing the flag makes the
            // next ordinary mission start save the health afresh.
            GlobalInf::restarFlag = false;
            GlobalInf::playerHealthVal = citySenceHealthVal;
        } else {
            citySenceHealthVal = GlobalInf::playerHealthVal;
        }
    } else {
        if (eng::Node* root = startLabelRoot.get()) root->setActiveTree(true);
        if (tasks) tasks->countTime = 5.f;
        // The free-roam health is put back before the store call, which is passed no value.
        GlobalInf::playerHealthVal = citySenceHealthVal;
        StoreDateController::SetPlayerHealthVal();
    }
    Platform::flurryEvent_onTaskStart(static_cast<int>(newMode), i);
    GameUIController* ui = GameUIController::instance.get();
    if (ui)
        if (MiniMapController* map = ui->minimapController.get()) map->DisableTargetPos();
    // The inner ChangeMode hands this to Reset, so it is set before the switch.
    index = i;
    GameModeController* comp = nullptr;
    AudioType music = AudioType::NONE;
    if (!ModeOf(newMode, comp, music)) {
        if (ui) ui->getOnCarBtnFlag = false;
        return;
    }
    if (comp) {
        ChangeMode(comp);
        // The new track starts after the inner switch has stopped the old one. Going from DRIVING0
        // to DELIVER uses the same track, and the reverse order would silence it.
        if (AudioController* audio = AudioController::instance.get()) audio->play(music);
    } else {
        eng::Log::once("GameController.mode", "GameController: a mode component is not wired; no switch");
    }
    if (ui) ui->getOnCarBtnFlag = false;
}

namespace {
bool FightingMusicSet(GAMEMODE m) {
    return m == GAMEMODE::NORMAL || m == GAMEMODE::SLOT || m == GAMEMODE::SKILLDRIVING;
}
}  // namespace

// Null leaves the current mode untouched. Passing the current mode again is allowed and runs Exit
// and then Reset on the same component, which is how a mission can be restarted.
void GameController::ChangeMode(GameModeController* newMode) {
    if (!newMode) return;
    GameModeController* old = curMode.get();
    // Only these three missions, entered from free roam, force the player out of the car, and this
    // happens before the old mode exits.
    if (old && old == normalMode.get() &&
        (newMode == deliverMode.get() || newMode == gunKillingMode.get() || newMode == carKillingMode.get()))
        if (PlayerController* p = PlayerController::instance.get()) p->PlayerGetOffCar();
    if (old)
        if (AudioController* audio = AudioController::instance.get()) {
            // From NORMAL to SLOT the fighting track keeps running because both use it; from
            // NORMAL to DRIVING0 it is stopped.
            if (FightingMusicSet(old->mode)) {
                if (!FightingMusicSet(newMode->mode)) audio->stop(AudioType::FIGHTING);
            } else {
                audio->stop(AudioType::DRIVING);
            }
        }
    // The mode fields change first, so code reached from Exit or Reset already sees the new mode
    // as current. Exit precedes Reset so that the old mode's teardown cannot undo the new one's
    // setup.
    preMode = old;
    curMode = newMode;
    curGameMode = newMode->mode;
    if (old) old->Exit();
    newMode->Reset(index);
}

}  // namespace city
