/*
 * Keeps track of two vehicles, the player's saved one and the nearest one he can enter. Each frame
 * on foot the search result goes into nearestCar, the player's place relative to its get-on point
 * decides the HUD button, and a later press acts on that stored nearestCar. The search skips
 * inactive vehicles, so a saved car hidden for distance also drops out of it. Parking the saved
 * car after a mission is separate and runs on request.
 */
#include "game/player/CarManage.h"

#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "game/ai/AICarPoolController.h"
#include "game/ai/AIsystem_script.h"
#include "game/city/GameController.h"
#include "game/foundation/GlobalInf.h"
#include "game/foundation/ToolFunction.h"
#include "game/gameui/GameUIController.h"
#include "game/gameui/MiniMapController.h"
#include "game/missions/RobMotorModeController.h"
#include "game/missions/TaskLabelController.h"
#include "game/player/CarController.h"
#include "game/player/PlayerController.h"
#include "game/player/VechicleController.h"

namespace city {

ENG_REGISTER(CarManage)

void CarManage::reflect(eng::Reflect<CarManage>& r) {
    r.field("player", &CarManage::player).field("carList", &CarManage::carList).field("cam", &CarManage::cam);
}

void CarManage::onCreate() {
    // The first one created stays the instance; onDestroyed clears it only for that same one.
    if (!instance) instance = this;
}

void CarManage::onDestroyed() {
    if (instance.get() == this) instance = nullptr;
}

// Height is ignored and the edges are outside: (1, 5, 0) passes, while (1.5, 0, 0) fails.
bool CarManage::InDoorZone(eng::vec3 p) {
    return p.x > -3.f && p.x < 1.5f && p.z > -3.f && p.z < 0.3f;
}

void CarManage::onFrame() {
    // Until the scene wires player, the scene's player stands in.
    PlayerController* p = player ? player.get() : PlayerController::instance.get();
    VechicleController* own = playerCar.get();
    // This runs before the early returns below, so the saved vehicle is still checked while the
    // player drives or is dead.
    if (!GlobalInf::firstOpenGameFlag && own && p) {
        coutt += time().dt();
        if (coutt > kCheckInterval) {
            coutt = 0.f;
            eng::Node* n = own->node();
            // The distances are squared: at 101 units 10201 > 10000 hides the vehicle, at exactly
            // 100 it is shown.
            if (ToolFunction::SqrDistance(n->pos(), p->node()->pos()) > kFarSqr) {
                if (n->isActive()) n->setActiveTree(false);
            } else if (!n->isActive()) {
                n->setActiveTree(true);
            }
        }
    }

    PlayerController* pc = PlayerController::instance.get();
    if (!pc || pc->curState == PLAYERSTATE::CAR) return;
    GameUIController* ui = GameUIController::instance.get();
    if (pc->curState == PLAYERSTATE::DIE) {
        if (ui) ui->OnDisableGetOnCarBtn();
        return;
    }
    nearestCar = GetNearestCar();
    VechicleController* v = nearestCar.get();
    if (!v || !ui) return;
    eng::Node* door = v->getOnPoint.get();
    if (!door) return;
    // In the get-on point's own frame the zone turns with the vehicle, so fixed limits serve any
    // heading.
    inversePos = door->toLocal(pc->node()->pos());
    if (!InDoorZone(inversePos)) {
        ui->OnDisableGetOnCarBtn();
        return;
    }
    const AIsystem_script* ai = v->AICarCtl.get();
    GameController* gc = GameController::instance.get();
    bool offer = true;
    // The police rule comes first, so even in DRIVING0 a police vehicle is judged by moveFlag
    // alone; otherwise that mode offers just the saved vehicle.
    if (ai && ai->policeFlag)
        offer = !ai->moveFlag;
    else if (gc && gc->curGameMode == GAMEMODE::DRIVING0)
        offer = v == playerCar.get();
    if (offer)
        ui->OnEnableGetOnCarBtn();
    else
        ui->OnDisableGetOnCarBtn();
}

VechicleController* CarManage::GetNearestCar() {
    PlayerController* pc = PlayerController::instance.get();
    if (!pc) return nullptr;
    const eng::vec3 me = pc->node()->pos();
    // A previous result that has since been put away (recycled, hidden) is never offered again.
    if (VechicleController* t = tempCar.get(); t && !t->node()->isActive()) tempCar = nullptr;
    auto doorDistance = [&](VechicleController* v) {
        eng::Node* door = v->getOnPoint.get();
        return ToolFunction::SqrDistance(door ? door->pos() : v->node()->pos(), me);
    };
    // The current best is measured at its get-on point and the candidate at its own node. With the
    // best's door 3 units away (9) and a candidate at 2.5 (6.25), the candidate wins; a tie keeps
    // the best.
    auto better = [&](VechicleController* candidate) {
        VechicleController* t = tempCar.get();
        return !t || doorDistance(t) > ToolFunction::SqrDistance(candidate->node()->pos(), me);
    };
    if (AICarPoolController* pool = AICarPoolController::instance.get()) {
        bool first = true;
        for (const auto& ai : pool->enableList) {
            VechicleController* v = ai ? ai->carCtl.get() : nullptr;
            if (!v || !v->node()->isActive()) continue;
            // The first active pool vehicle replaces tempCar without a comparison, so an old
            // result does not outlive its search. With no active pool vehicle, the old tempCar
            // stays and competes with the candidates below.
            if (first) {
                tempCar = v;
                first = false;
            } else if (better(v)) {
                tempCar = v;
            }
        }
    }
    if (VechicleController* own = playerCar.get(); own && own->node()->isActive() && better(own))
        tempCar = own;
    // The mode's target motorbike is one more candidate here, and the cast skips it when
    // robMotorMode holds another type.
    if (GameController* gc = GameController::instance.get(); gc && gc->curGameMode == GAMEMODE::ROBMOTOR)
        if (auto* mode = dynamic_cast<RobMotorModeController*>(gc->robMotorMode.get()))
            if (VechicleController* target = mode->targetMotor.get();
                target && target->node()->isActive() && better(target))
                tempCar = target;
    return tempCar.get();
}

void CarManage::ResetPlayerCarPos() {
    VechicleController* car = playerCar.get();
    if (!car) return;
    const TaskInfo* info = nullptr;
    // The HUD's current task wins unless its mode is NORMAL; then the last recorded mission
    // serves.
    if (GameUIController* ui = GameUIController::instance.get())
        if (ui->curTaskInfo && ui->curTaskInfo->taskMode != GAMEMODE::NORMAL) info = ui->curTaskInfo;
    if (!info)
        if (TaskLabelController* t = TaskLabelController::instance.get(); t && t->hasLastInfo())
            info = &t->lastInfo;
    // No mission record: the car stays where it is.
    if (!info) {
        eng::Log::debug("car manager: no mission record; the saved car stays where it is");
        return;
    }
    // The move comes before the marker, which reads the car's position.
    car->TeleportTo(info->exitPlayerCarPos, info->exitPlayerCarAngle);
    car->ResetPlayerCar();
    ShowParkedCarMarker();
}

void CarManage::ShowParkedCarMarker() {
    GameUIController* hud = GameUIController::instance.get();
    MiniMapController* map =
        hud && hud->minimapController ? hud->minimapController.get() : MiniMapController::instance.get();
    if (VechicleController* car = playerCar.get(); car && map) map->EnablePlayerCarPos(car->node()->pos());
}

void CarManage::OnGetOnCarBtnClick() {
    PlayerController* p = player ? player.get() : PlayerController::instance.get();
    if (!p || p->changingTheCarFlag) return;
    // The flag is set before the call, as the HUD's button does, so a refused exit (which clears it) leaves
    // the button working.
    if (p->curState == PLAYERSTATE::CAR) {
        p->changingTheCarFlag = true;
        p->GetOffCar();
        return;
    }
    // The door zone is not tested again here; onFrame applies it by offering or withdrawing the
    // button.
    VechicleController* v = nearestCar.get();
    // With no live nearest vehicle the press does nothing and leaves the flag clear.
    if (!v || !v->node()->isActive()) return;
    p->changingTheCarFlag = true;
    p->GetOnCar(v->getOnPoint.get(), v);
}

}  // namespace city
