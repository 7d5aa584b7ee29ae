/*
 * Turns offences into a score, the score into a wanted level from 0 to 3, and the level into
 * police sent after the player. The offence methods add points through Offence; onFrame lets the
 * score fall after a quiet spell and every few seconds runs CountPoliceLevel and then
 * CheckPoliceCar. That order matters, because the second reads the level the first has just set.
 * Changes of level reach the display through LevelChange.
 */
#include "game/city/PoliceLevelCtl.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game/ai/AICarPoolController.h"
#include "game/city/CitySenceController.h"
#include "game/city/GameController.h"
#include "game/city/NPCPoolController.h"
#include "game/gameui/GameUIController.h"
#include "game/player/PlayerController.h"

namespace city {

ENG_REGISTER(PoliceLevelCtl)

void PoliceLevelCtl::reflect(eng::Reflect<PoliceLevelCtl>& r) {
    r.field("levelScorce", &PoliceLevelCtl::levelScorce)
        .field("policeCarNum", &PoliceLevelCtl::policeCarNum)
        .field("policeNum", &PoliceLevelCtl::policeNum)
        .field("policeLevel", &PoliceLevelCtl::policeLevel)
        .field("safeDis", &PoliceLevelCtl::safeDis)
        .field("reduceScorce", &PoliceLevelCtl::reduceScorce)
        .field("police1Rate", &PoliceLevelCtl::police1Rate)
        .field("police2HGRate", &PoliceLevelCtl::police2HGRate)
        .field("attackPerson", &PoliceLevelCtl::attackPerson)
        .field("killPerson", &PoliceLevelCtl::killPerson)
        .field("attackPolice", &PoliceLevelCtl::attackPolice)
        .field("killPolice", &PoliceLevelCtl::killPolice)
        .field("robCar", &PoliceLevelCtl::robCar)
        .field("robPoliceCar", &PoliceLevelCtl::robPoliceCar)
        .field("scratchPerson", &PoliceLevelCtl::scratchPerson)
        .field("crashPerson", &PoliceLevelCtl::crashPerson)
        .field("scratchPolice", &PoliceLevelCtl::scratchPolice)
        .field("crashPolice", &PoliceLevelCtl::crashPolice)
        .field("scratchCar", &PoliceLevelCtl::scratchCar)
        .field("crashCar", &PoliceLevelCtl::crashCar)
        .field("scratchPoliceCar", &PoliceLevelCtl::scratchPoliceCar)
        .field("crashPoliceCar", &PoliceLevelCtl::crashPoliceCar)
        .field("reduceInterval", &PoliceLevelCtl::reduceInterval)
        .field("policeAlarmDis", &PoliceLevelCtl::policeAlarmDis)
        .field("startReduseTime", &PoliceLevelCtl::startReduseTime);
}

void PoliceLevelCtl::onCreate() {
    instance = this;
    preLevel = 0;
}

void PoliceLevelCtl::onDestroyed() {
    if (instance.get() == this) instance = nullptr;
}

// Unlike a clamped lookup, a level outside the table gives 0 and one log entry per table name.
template <class T>
T PoliceLevelCtl::At(const std::vector<T>& v, int l, const char* name) {
    if (l < 0 || l >= static_cast<int>(v.size())) {
        eng::Log::once(
            std::string("PoliceLevelCtl.") + name,
            std::string("PoliceLevelCtl: ") + name + " has no entry for a wanted level; 0 is used");
        return T{};
    }
    return v[static_cast<size_t>(l)];
}

void PoliceLevelCtl::onFrame() {
    // Without a score neither the timers nor the police checks run.
    if (score <= 0) return;
    const float dt = time().dt();
    // The score starts to fall only when startReduseTime seconds have passed without an offence,
    // as Offence sets this timer back to 0.
    if (countStartReduceTime > startReduseTime) {
        countTime += dt;
        if (countTime > reduceInterval) {
            countTime = 0.f;
            PlayerController* player = PlayerController::instance.get();
            // A true result holds the score for this interval; the next try comes after another
            // reduceInterval. With no player there is nothing to test, so the score falls.
            const bool officerNear = player && CitySenceController::CheckPoliceAside(
                                                   player->node()->pos(), At(safeDis, level, "safeDis"));
            if (!officerNear) score -= At(reduceScorce, level, "reduceScorce");
        }
    } else {
        countStartReduceTime += dt;
    }
    coutPoliceTime += dt;
    // Recounting and sending police are limited to about once in 3 seconds, so a new offence may
    // take that long to show in the level.
    if (coutPoliceTime > 3.f) {
        CountPoliceLevel();
        coutPoliceTime = 0.f;
        CheckPoliceCar();
    }
}

namespace {
// Without a game controller the mode counts as NORMAL, so the wanted level keeps working.
GAMEMODE CurMode() {
    GameController* loop = GameController::instance.get();
    return loop ? loop->curGameMode : GAMEMODE::NORMAL;
}
}  // namespace

void PoliceLevelCtl::CountPoliceLevel() {
    const GAMEMODE m = CurMode();
    const bool frozen = m == GAMEMODE::DRIVING0 || m == GAMEMODE::SURVIVAL || m == GAMEMODE::GUNKILLING ||
                        m == GAMEMODE::CARKILLING || m == GAMEMODE::ROBCAR || m == GAMEMODE::FIGHTING ||
                        m == GAMEMODE::ROBMOTOR;
    // These modes hold the level at 0 but leave the score alone. The display is told once, on the
    // change, and not at each count.
    if (frozen) {
        level = 0;
        if (preLevel != 0) {
            preLevel = 0;
            LevelChange();
        }
        return;
    }
    // Tested from the top down with strict comparison. With entries 10, 30 and 60 for levels 1 to
    // 3, a score of 30 gives level 1 and 31 gives level 2. A missing entry reads as 0, which any
    // positive score exceeds.
    if (score > At(levelScorce, 3, "levelScorce"))
        level = 3;
    else if (score > At(levelScorce, 2, "levelScorce"))
        level = 2;
    else if (score > At(levelScorce, 1, "levelScorce"))
        level = 1;
    else
        level = 0;
    policeChaseFlag = level > 0;
    if (level != preLevel) {
        // preLevel is updated first, so LevelChange runs once per change.
        preLevel = level;
        LevelChange();
    }
}

void PoliceLevelCtl::LevelChange() {
    if (GameUIController* ui = GameUIController::instance.get()) ui->CheckPoliceLevel();
}

// Sends at most one group per call, so the numbers build up over several checks.
void PoliceLevelCtl::CheckPoliceCar() {
    const GAMEMODE m = CurMode();
    if (m == GAMEMODE::DRIVING0 || m == GAMEMODE::SURVIVAL || m == GAMEMODE::GUNKILLING ||
        m == GAMEMODE::CARKILLING || m == GAMEMODE::FIGHTING || m == GAMEMODE::ROBMOTOR)
        return;
    AICarPoolController* cars = AICarPoolController::instance.get();
    NPCPoolController* npcs = NPCPoolController::instance.get();
    CitySenceController* city = CitySenceController::instance.get();
    if (!cars || !npcs || !city) return;
    // Either limit is enough to stop: with one car out of two allowed but all officers out,
    // nothing is sent.
    if (cars->policeCarCount >= PoliceCarNum(level) || npcs->policeCount >= PoliceNum(level)) return;
    PlayerController* player = PlayerController::instance.get();
    // A player in a car is met by a blocking police car, otherwise police are generated the
    // ordinary way, both at the same distance.
    if (player && player->curState == PLAYERSTATE::CAR)
        city->GenerateBlockPoliceCar(city->carProcuceDistance);
    else
        city->GeneratePolice(city->carProcuceDistance);
}

void PoliceLevelCtl::ResetPoliceLevel() {
    // With the score at 0, onFrame returns at its first test until an offence raises it again.
    score = 0;
    level = 0;
}

// The member pointer names the field that holds the points, so each offence method only has to
// choose a field. It works on instance, and an offence with no controller present is ignored.
void PoliceLevelCtl::Offence(int PoliceLevelCtl::*points) {
    PoliceLevelCtl* self = instance.get();
    if (!self) return;
    score += self->*points;
    // Restarts the quiet spell: with a delay of 10 seconds, an offence after 9 means waiting the
    // full 10 again.
    self->countStartReduceTime = 0.f;
}

void PoliceLevelCtl::AttackPerson() {
    Offence(&PoliceLevelCtl::attackPerson);
}
void PoliceLevelCtl::KillPerson() {
    Offence(&PoliceLevelCtl::killPerson);
}
void PoliceLevelCtl::AttackPolice() {
    Offence(&PoliceLevelCtl::attackPolice);
}
void PoliceLevelCtl::KillPolice() {
    Offence(&PoliceLevelCtl::killPolice);
}
void PoliceLevelCtl::RobCar() {
    Offence(&PoliceLevelCtl::robCar);
}
void PoliceLevelCtl::RobPoliceCar() {
    Offence(&PoliceLevelCtl::robPoliceCar);
}
void PoliceLevelCtl::ScratchPerson() {
    Offence(&PoliceLevelCtl::scratchPerson);
}
void PoliceLevelCtl::CrashPerson() {
    Offence(&PoliceLevelCtl::crashPerson);
}
void PoliceLevelCtl::ScratchPolice() {
    Offence(&PoliceLevelCtl::scratchPolice);
}
void PoliceLevelCtl::CrashPolice() {
    Offence(&PoliceLevelCtl::crashPolice);
}
void PoliceLevelCtl::ScratchCar() {
    Offence(&PoliceLevelCtl::scratchCar);
}
void PoliceLevelCtl::CrashCar() {
    Offence(&PoliceLevelCtl::crashCar);
}
void PoliceLevelCtl::ScratchPoliceCar() {
    Offence(&PoliceLevelCtl::scratchPoliceCar);
}
void PoliceLevelCtl::CrashPoliceCar() {
    Offence(&PoliceLevelCtl::crashPoliceCar);
}

}  // namespace city
