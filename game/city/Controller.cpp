/*
 * Brings the city scene up and keeps the rules for unlocking its levels. Creation publishes the
 * instance and prepares the screen values; the start step then fills the scene from the progress
 * held in GlobalInf. Unlocking has two halves: CountLevel compares the stars with the thresholds
 * and only raises flags, while LevelUp changes and saves the level and has InitLevleObj redraw the
 * map. The saved car takes its start point from per-level arrays read through AtLevel.
 */
#include "game/city/Controller.h"

#include <algorithm>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Spawn.h"
#include "game/ai/AICarMotor.h"
#include "game/ai/AIsystem_script.h"
#include "game/city/GameController.h"
#include "game/foundation/AudioController.h"
#include "game/foundation/GlobalDefine.h"
#include "game/foundation/GlobalInf.h"
#include "game/foundation/StoreDateController.h"
#include "game/gameui/GameStateController.h"
#include "game/gameui/GameUIController.h"
#include "game/gameui/MinimapLightLabelController.h"
#include "game/missions/TaskLabelController.h"
#include "game/player/CarManage.h"
#include "game/player/HealthController.h"
#include "game/player/VechicleController.h"

namespace city {

ENG_REGISTER(Controller)

void Controller::reflect(eng::Reflect<Controller>& r) {
    // First of the city's systems: its first frame spawns the saved car before free roam parks it.
    r.priority(-30)
        .field("tempUI", &Controller::tempUI)
        .field("deLoadingObj", &Controller::deLoadingObj)
        .field("startCarPos", &Controller::startCarPos)
        .field("startCarRot", &Controller::startCarRot)
        .field("gameController", &Controller::gameController)
        .field("levelUnlockStarNum", &Controller::levelUnlockStarNum)
        .field("levelObj", &Controller::levelObj)
        .field("grayLine1", &Controller::grayLine1)
        .field("grayLine2", &Controller::grayLine2)
        .field("lightLine1", &Controller::lightLine1)
        .field("lightLine2", &Controller::lightLine2)
        .field("playerStartPos", &Controller::playerStartPos)
        .field("playerStartAngle", &Controller::playerStartAngle)
        .field("delayLoading", &Controller::delayLoading)
        .field("motor", &Controller::motor);
}

namespace {
// A saved level beyond an authored per-level array reads its last entry; an empty array reads nothing.
template <class T>
const T* AtLevel(const std::vector<T>& v, const char* name) {
    if (v.empty()) {
        eng::Log::once(std::string("Controller.empty.") + name,
                       std::string("Controller: ") + name + " is empty");
        return nullptr;
    }
    // With three entries last is 2, so level 5 reads entry 2, and a negative level reads entry 0.
    // The returned pointer is good only while the vector is not resized.
    const int last = static_cast<int>(v.size()) - 1;
    if (GlobalInf::gameLevel > last)
        eng::Log::once(
            std::string("Controller.level.") + name,
            std::string("Controller: the city level is beyond ") + name + "; its last entry is used");
    return &v[static_cast<size_t>(std::clamp(GlobalInf::gameLevel, 0, last))];
}

eng::Node* SpawnByPath(eng::World& w, const std::string& path) {
    eng::Ref<eng::Template> t = eng::res().tmpl(path);
    if (!t) return nullptr;  // the lookup has logged the missing template
    return eng::spawn(w, t);
}
}  // namespace

void Controller::onCreate() {
    // An earlier controller keeps the slot; Destroy clears it only when it holds this one.
    if (!instance) instance = this;
    if (GlobalInf::firstOpenGameFlag) SpawnByPath(world(), "UI/GameTutorialsController");
    GlobalDefine::init();
    // Shifts tempUI left by half the screen width: a width of 800 gives x = -400.
    // GlobalDefine::init has to run before the width is read.
    if (eng::Node* ui = tempUI.get())
        ui->setLocalPos(eng::vec3(GlobalDefine::screenRatioWidth * -0.5f, -240.f, 0.f));
}

void Controller::onDestroyed() {
    Destroy();
}

void Controller::Destroy() {
    if (instance.get() == this) instance = nullptr;
}

// InitGame runs before the car is spawned and before the guided-progress check. A playerCarIndex
// of -1 means there is no saved car.
void Controller::onStart() {
    InitGame();
    // The tutorial hands out its own car; a saved one spawned meanwhile would be a second player car.
    if (GlobalInf::playerCarIndex != -1 && !GlobalInf::firstOpenGameFlag) SpawnSavedCar();
    if (AudioController* audio = AudioController::instance.get()) audio->play(AudioType::FIGHTING);
    if (MinimapLightLabelController* labels = MinimapLightLabelController::instance.get()) {
        labels->EnableLightLabel();
        for (auto& l : labels->lightLabel2)
            if (l) l->DisableStars();
    }
    if (GameStateController* state = GameStateController::instance.get()) state->CheckGameState();
}

void Controller::SpawnSavedCar() {
    const eng::vec3* pos = AtLevel(startCarPos, "startCarPos");
    const eng::vec3* rot = AtLevel(startCarRot, "startCarRot");
    // Checked before spawning, so a missing start point does not leave a car standing at its
    // template's position.
    if (!pos || !rot) return;
    // The index is part of the template path: 3 loads "PlayerCar/Car3".
    eng::Node* car = SpawnByPath(world(), "PlayerCar/Car" + std::to_string(GlobalInf::playerCarIndex));
    if (!car) return;
    car->setPos(*pos);
    car->setEuler(*rot);
    // Gives the node one fixed name, whichever car template it came from.
    car->setName("PlayerCar");
    VechicleController* v = car->findBelow<VechicleController>(true);
    if (!v) {
        eng::Log::once("Controller.carVehicle",
                       "Controller: the saved car's template has no vehicle component");
        return;
    }
    if (CarManage* cm = CarManage::instance.get()) cm->playerCar = v;
    // The car starts with nobody driving it: the AI driver, its motor and the vehicle component
    // are switched off, and the driver's link to an NPC is cleared.
    if (AIsystem_script* driver = v->AICarCtl.get()) {
        driver->setEnabled(false);
        driver->insideNPC = nullptr;
        if (AICarMotor* m = driver->motor.get()) m->setEnabled(false);
    }
    v->setEnabled(false);
    // The saved figures replace those of the template; with no car info the template's own values
    // stay. Health carries over, so a car saved with 40 of 100 left starts at 40.
    if (const CarInfo* info = GlobalInf::carInfo.get()) {
        v->maxSpeed = info->maxSpeed;
        v->brakeForce = info->brakeForce;
        v->maxSteerAngle = info->maxSteerAngle;
        v->maxSpeedSteerAngle = info->maxSpeedSteerAngle;
        if (HealthController* h = v->carHealth.get()) {
            h->playerCarFlag = true;
            h->maxHealthVal = static_cast<float>(info->maxHealthVal);
            h->healthVal = static_cast<float>(info->restHealthVal);
        }
    }
}

void Controller::InitGame() {
    if (TaskLabelController* tasks = TaskLabelController::instance.get()) tasks->InitTaskInfo();
    CountLevel();
    InitLevleObj();
    // The clock is cut to a whole number, 12.9 becoming 12, and both start times below take this
    // one reading so that they agree.
    const int now = static_cast<int>(engine().time().now());
    GlobalInf::startGameTime = now;
    if (!GlobalDefine::smallPhoneFlag) {
        SpawnByPath(world(), "BigPhoneItem/PathInfo");
        // Its pool registers itself while being created; the object itself stays out of sight.
        if (eng::Node* ragdolls = SpawnByPath(world(), "BigPhoneItem/RagDollPool"))
            ragdolls->setActiveTree(false);
    }
    // The run statistics start from zero each time the scene starts.
    GlobalInf::curKill = 0;
    GlobalInf::curDistance = 0.f;
    GlobalInf::curStartTime = now;
}

void Controller::CountLevel() {
    const int limit =
        GlobalInf::newUserFlag ? GameStateController::NEWMAXSTATENUM : GameStateController::MAXSTATENUM;
    // No level can fall due until guided progress has reached its end, which is a different state
    // number for new users.
    if (GlobalInf::gameState < limit) return;
    int level = 0;
    // Searched from the top so that the highest threshold reached wins: with {0, 10, 25} and 12
    // stars, 25 fails and 10 passes, giving level 1. This relies on the thresholds rising with the
    // index. If none is reached, level stays 0.
    for (int i = static_cast<int>(levelUnlockStarNum.size()) - 1; i >= 0; --i)
        if (sumStarNum >= levelUnlockStarNum[static_cast<size_t>(i)]) {
            level = i;
            break;
        }
    // A level already held is never lowered, and the flags are left as they are. When two levels
    // are earned at once, LevelUp still adds one and clears the flags, so CountLevel has to run
    // again to announce the second.
    if (GlobalInf::gameLevel >= level) return;
    levelUpFlag = true;
    unLockLevelFlag = true;
    if (GameUIController* ui = GameUIController::instance.get())
        if (eng::Node* finger = ui->fingerObj.get())
            finger->setLocalPos(eng::vec3(GlobalDefine::screenWidthFit * -297.f, 162.f, 0.f));
}

void Controller::LevelUp() {
    // The stars are not checked here; the caller decides from the flags when a level is due. The
    // level is changed before InitLevleObj, which reads it.
    GlobalInf::gameLevel += 1;
    StoreDateController::SetGameLevel(GlobalInf::gameLevel);
    levelUpFlag = false;
    unLockLevelFlag = false;
    InitLevleObj();
}

void Controller::InitLevleObj() {
    // An object is hidden once its level has been passed: at level 1 with three objects, 0 is
    // hidden while 1 and 2 show.
    for (size_t i = 0; i < levelObj.size(); ++i)
        if (eng::Node* o = levelObj[i].get()) o->setActiveTree(static_cast<int>(i) >= GlobalInf::gameLevel);
    auto set = [](eng::Ref<eng::Node>& n, bool on) {
        if (eng::Node* p = n.get()) p->setActiveTree(on);
    };
    // Each branch sets all four lines, so the result does not depend on what was lit before. At
    // any other level the lines keep their present state, which at level 0 after loading is the
    // authored one.
    if (GlobalInf::gameLevel == 1) {
        set(grayLine1, false);
        set(lightLine1, true);
        set(grayLine2, true);
        set(lightLine2, false);
    } else if (GlobalInf::gameLevel == 2) {
        set(grayLine1, false);
        set(lightLine1, true);
        set(grayLine2, false);
        set(lightLine2, true);
    }
}

}  // namespace city
