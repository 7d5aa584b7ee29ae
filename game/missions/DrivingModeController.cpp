/*
 * Runs a timed drive along a list of route points and also holds the code that generates such
 * lists from the road network. Reset decides between a quick restart and a full seating, and
 * InitLightLabel loads the route into the marker and places the car accordingly. MyUpdate then
 * waits for the countdown and runs restTime down; EndRoute or FailGame shows the result page. The
 * procedural part works in two steps: InitRoadPointList fills roadPointList, and PutLightLabel
 * turns those road points into marker positions, so the list has to be filled first.
 */
#include "game/missions/DrivingModeController.h"

#include <algorithm>

#include "engine/core/Fields.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Rnd.h"
#include "engine/core/World.h"
#include "engine/math/Math.h"
#include "engine/physics/Contact.h"
#include "game/city/AttackAILabelPool.h"
#include "game/city/GameController.h"
#include "game/city/RoadInfoNew.h"
#include "game/city/RoadPathInfo.h"
#include "game/city/RoadPointNew.h"
#include "game/city/roadInfoListNew.h"
#include "game/gameui/GameUIController.h"
#include "game/gameui/MiniMapController.h"
#include "game/missions/FinishLabel.h"
#include "game/missions/LightLabel.h"
#include "game/player/CarManage.h"
#include "game/player/PlayerController.h"
#include "game/player/VechicleController.h"

namespace city {

ENG_REGISTER(DrivingModeController)

void DrivingModeController::reflect(eng::Reflect<DrivingModeController>& r) {
    r.field("lightLabel", &DrivingModeController::lightLabel)
        .field("lightLabelRoot", &DrivingModeController::lightLabelRoot)
        .field("restartFlag", &DrivingModeController::restartFlag)
        .field("redScreen", &DrivingModeController::redScreen)
        .field("startPoint", &DrivingModeController::startPoint)
        .field("endPoint", &DrivingModeController::endPoint)
        .field("endAngleArray", &DrivingModeController::endAngleArray)
        .field("endAngle", &DrivingModeController::endAngle)
        .field("startSetTime", &DrivingModeController::startSetTime)
        .field("restTime", &DrivingModeController::restTime)
        .field("minimapController", &DrivingModeController::minimapController)
        .field("failUIFlag", &DrivingModeController::failUIFlag)
        .field("beforeGameFlag", &DrivingModeController::beforeGameFlag)
        .field("beforeGameTimeCount", &DrivingModeController::beforeGameTimeCount)
        .field("drivingLevel", &DrivingModeController::drivingLevel)
        .field("curLevelIndex", &DrivingModeController::curLevelIndex);
}

DrivingModeController* DrivingModeController::Current() {
    GameController* gc = GameController::instance.get();
    auto* m = gc ? dynamic_cast<DrivingModeController*>(gc->driveMode.get()) : nullptr;
    // Null unless the game's drive mode is of this type and is the mission now running, so callers
    // can use the result as the test for an active route.
    return m && m->IsCurrent() ? m : nullptr;
}

bool DrivingModeController::HitByCar(const eng::TriggerHit& hit) {
    static const int playerCar = eng::layerOf("PlayerCar");
    const eng::Node* other = hit.otherNode.get();
    return other && other->layer() == playerCar;
}

MiniMapController* DrivingModeController::Map() const {
    if (minimapController) return minimapController.get();
    GameUIController* ui = GameUIController::instance.get();
    return ui ? ui->minimapController.get() : nullptr;
}

const DrivingPos* DrivingModeController::Route(int index) const {
    // The pointer refers into drivingLevel and holds only as long as that vector is not changed. A
    // bad index gives null.
    if (index < 0 || index >= static_cast<int>(drivingLevel.size())) return nullptr;
    return &drivingLevel[static_cast<size_t>(index)];
}

void DrivingModeController::PointRouteAt(eng::vec3 point, eng::Node* locateTarget) {
    if (MiniMapController* map = Map()) {
        map->ClearLine();
        map->FindWay(point);
        if (AttackAILabelPool* labels = AttackAILabelPool::instance.get())
            map->EnableTargetPos(labels->ChangToMapLocalPos(point) + eng::vec3(1000.f, 480.f, 0.f));
    }
    // Without a target node the HUD's locate label is left as it is.
    if (locateTarget)
        if (GameUIController* ui = GameUIController::instance.get()) ui->EnableLocateLabel(locateTarget);
}

void DrivingModeController::Reset(int index) {
    // Set before InitLightLabel, because ResetPlayerCar looks the route up by curLevelIndex.
    curLevelIndex = index;
    runIndex = index;
    BeginRun();
    // A restart is only a quick one when the player still sits in his car; a dead or dismounted player is
    // revived and seated as at a first start.
    PlayerController* p = PlayerController::instance.get();
    VechicleController* car = PlayerCar();
    if (restartFlag && p &&
        (p->curState == PLAYERSTATE::DIE || p->curState != PLAYERSTATE::CAR || !car || p->car.get() != car)) {
        p->ResetPlayer();
        restartFlag = false;
    }
    // Has to follow the check above: it reads restartFlag to choose how the car is placed, and
    // clears it.
    InitLightLabel(index);
    restTime = MissionTime(startSetTime, index, "startSetTime");
    failUIFlag = false;
    StartCountdown(beforeGameFlag, beforeGameTimeCount, CountdownLock::CAR_BUTTONS);
    PrepareBoard("Drive along the designated route", kBoardWidth);
    after("LateInvoke", kLateInvokeDelay);
}

void DrivingModeController::InitLightLabel(int index) {
    // With no entry for this index, endAngle keeps its previous value.
    if (index >= 0 && index < static_cast<int>(endAngleArray.size()))
        endAngle = endAngleArray[static_cast<size_t>(index)];
    const DrivingPos* route = Route(index);
    LightLabel* marker = lightLabel.get();
    if (marker) {
        if (FinishLabel* finish = marker->finishLabel.get()) finish->node()->setOwnActive(false);
        // A missing route becomes an empty list, which then takes the branch for too few points
        // below.
        marker->lightLabelPosList = route ? route->posList : std::vector<eng::vec3>{};
        marker->curIndex = 0;
        marker->endMissionFlag = false;
        if (marker->lightLabelPosList.size() >= 2) {
            marker->node()->setPos(marker->lightLabelPosList[0]);
            marker->node()->setActiveTree(true);
            PointRouteAt(marker->lightLabelPosList[0]);
        } else {
            eng::Log::debug("route driving: route " + std::to_string(index) + " has fewer than two points");
            marker->node()->setOwnActive(false);
        }
    }
    // On a full start the player is seated by ResetPlayerCar. On a quick restart he is still in
    // the car, so only the car is teleported.
    if (!restartFlag) {
        ResetPlayerCar();
        return;
    }
    VechicleController* car = PlayerCar();
    if (car && route) car->TeleportTo(route->startPos, route->startAngle);
    if (GameUIController* ui = GameUIController::instance.get()) ui->OnChangCarUI();
    if (car) car->OnEnableCar();
    restartFlag = false;
}

void DrivingModeController::ResetPlayerCar() {
    const DrivingPos* route = Route(curLevelIndex);
    VechicleController* car = PlayerCar();
    if (!car || !route) {
        eng::Log::debug("route driving: no car owned or no route; the car steps are skipped");
        return;
    }
    SeatPlayerIn(car, route->startPos, route->startAngle);
    AttachCollectEffect(car);
}

eng::Node* DrivingModeController::LateTarget() {
    LightLabel* marker = lightLabel.get();
    // Null while the marker is hidden, as after a route with fewer than two points.
    return marker && marker->node()->isActive() ? marker->node() : nullptr;
}

void DrivingModeController::MyUpdate() {
    RunFreeRoam();
    if (StepCountdown(beforeGameFlag, beforeGameTimeCount, CountdownLock::CAR_BUTTONS)) return;
    // Checked after RunFreeRoam, so free roam goes on once the run has failed while the clock
    // stands still.
    if (failUIFlag) return;
    StepTimer(restTime);
    if (restTime <= 0.f) {
        // Raised before the page opens, so later frames stop above and do not report the time-out
        // again.
        failUIFlag = true;
        FailGame();
    }
}

void DrivingModeController::EndRoute(bool isFail) {
    // The score is the whole seconds left, for a lost route as well: 37.8 gives 37.
    if (IsCurrent()) ShowResultPage(isFail, static_cast<int>(restTime));
}

void DrivingModeController::FailGame() {
    if (IsCurrent()) ShowResultPage(true, static_cast<int>(restTime));
}

void DrivingModeController::OnPlayerDie() {
    // Stops the clock, so a run lost by death does not time out afterwards. The result page is not
    // opened here.
    if (IsCurrent()) failUIFlag = true;
}

void DrivingModeController::Exit() {
    MissionModeController::Exit();
    ReleaseCountdownLock(beforeGameFlag, CountdownLock::CAR_BUTTONS);
    HideBoard();
    // Counts down from the last child, so the remaining indices stay valid even if a child leaves
    // the list during the loop.
    if (eng::Node* root = lightLabelRoot.get())
        for (int i = root->childCount() - 1; i >= 0; --i) world().destroyLater(root->child(i));
    // A restart leaves the player in his car, which is the state Reset needs for its quick path.
    if (!restartFlag) {
        TakePlayerOutOfCar();
        PlacePlayerAtExit();
        if (CarManage* cm = CarManage::instance.get()) cm->ResetPlayerCarPos();
    }
    if (MiniMapController* map = Map()) map->ClearLine();
    if (LightLabel* marker = lightLabel.get()) {
        marker->node()->setOwnActive(false);
        if (FinishLabel* finish = marker->finishLabel.get()) finish->node()->setOwnActive(false);
    }
    if (GameUIController* ui = GameUIController::instance.get()) ui->DisableLocateLabel();
}

// --- the procedural route ------------------------------------------------------------------------------

eng::vec3 DrivingModeController::GetRoadBtnPos(const RoadPointNew& cur, const RoadPointNew& next,
                                               float forwardDis, float sideDis) {
    // The sign of the dot product tells whether travel goes along or against cur.forward; against
    // it both offsets flip, so a positive sideDis stays on the right of the travel direction. With
    // cur at the origin, forward (0, 0, 1), right (1, 0, 0) and offsets 10 and 3, a next point
    // ahead gives (3, 0, 10) and one behind gives (-3, 0, -10).
    if (eng::dot(next.position - cur.position, cur.forward) > 0.f)
        return cur.position + cur.forward * forwardDis + cur.right * sideDis;
    return cur.position - cur.forward * forwardDis - cur.right * sideDis;
}

// Follows the links from start and returns it plus at most steps further points, so up to steps +
// 1 entries. A null start gives an empty list.
std::vector<RoadPointNew*> DrivingModeController::Walk(RoadPointNew* start, int steps) {
    std::vector<RoadPointNew*> out;
    if (!start) return out;
    out.push_back(start);
    RoadPointNew* prev = nullptr;
    RoadPointNew* cur = start;
    int crossings = 0;
    static const int kOrders[3][3] = {{1, 2, 3}, {2, 3, 1}, {3, 1, 2}};  // by crossings mod 3
    for (int s = 0; s < steps; ++s) {
        RoadPointNew* next = nullptr;
        // Two crossing points in a row mean the crossing has just been passed, so link 0 is taken;
        // links 1 to 3 are tried only on entering one.
        if (cur->crossFlag && prev && prev->crossFlag) {
            next = cur->GetLinkPoint(0);
        } else if (cur->crossFlag) {
            ++crossings;
            // The counter is raised first, so the first crossing tries links 2, 3, 1, the second
            // 3, 1, 2 and the third 1, 2, 3. The first link that exists wins.
            for (int slot : kOrders[crossings % 3])
                if ((next = cur->GetLinkPoint(slot))) break;
            // With none of the three links the same point is appended again. It then counts as its
            // own crossing predecessor, so the next step takes link 0.
            if (!next) next = cur;
        } else {
            // Avoids turning back: when link 0 is where the walk came from, link 1 is taken. On
            // the first step prev is null, so a missing link 0 also leads to link 1.
            next = cur->GetLinkPoint(0) == prev ? cur->GetLinkPoint(1) : cur->GetLinkPoint(0);
        }
        // A dead end stops the walk instead of appending none.
        if (!next) break;
        out.push_back(next);
        prev = cur;
        cur = next;
    }
    return out;
}

void DrivingModeController::InitRoadPointList() {
    roadInfoListNew* roads = roadInfoListNew::instance.get();
    RoadInfoNew* road = roads ? roads->RoadAt(187) : nullptr;
    roadPointList = Walk(road ? road->PointAt(3) : nullptr, kWalkSteps);
}

void DrivingModeController::InitRoadPointList(int index) {
    // Cleared first, so each early return below leaves an empty list and not the previous route.
    roadPointList.clear();
    roadInfoListNew* roads = roadInfoListNew::instance.get();
    auto pointOf = [&](const std::vector<eng::vec2>& list) -> RoadPointNew* {
        if (!roads || index < 0 || index >= static_cast<int>(list.size())) return nullptr;
        // An entry holds the road index in x and the point index on that road in y: (12, 4) means
        // point 4 of road 12.
        const eng::vec2 v = list[static_cast<size_t>(index)];
        RoadInfoNew* road = roads->RoadAt(static_cast<int>(v.x));
        return road ? road->PointAt(static_cast<int>(v.y)) : nullptr;
    };
    RoadPointNew* from = pointOf(startPoint);
    RoadPointNew* to = pointOf(endPoint);
    RoadPathInfo* paths = RoadPathInfo::instance.get();
    if (!from || !to || !paths) return;
    roadPointList = paths->Getpath(from, to);
    if (MiniMapController* map = Map()) {
        map->ClearLine();
        map->FindWay(to->position);
    }
}

void DrivingModeController::PutLightLabel(float dis) {
    LightLabel* marker = lightLabel.get();
    // A spacing of zero or less would never move f forward, and the inner loop would not end.
    if (!marker || dis <= 0.f) return;
    marker->lightLabelPosList.clear();
    float f = dis;
    int o = 0;
    for (size_t k = 0; k + 1 < roadPointList.size(); ++k) {
        const RoadPointNew* a = roadPointList[k];
        const RoadPointNew* b = roadPointList[k + 1];
        // Stretches between two crossing points get no marks and do not use up f, so the spacing
        // ignores their length.
        if (!a || !b || (a->crossFlag && b->crossFlag)) continue;
        const float d = a->GetRoadPointDistance(b);
        while (f < d) {
            // The side step wanders from mark to mark but stays within -2 to 2: 1 plus 2 is cut to
            // 2, and -1 minus 2 is raised to -2. Times 3, the mark lies at most 6 units off the
            // road point's line.
            o = std::min(o + eng::rnd().rangeInt(-2, 3), 2);
            if (o < -1) o = -2;
            marker->lightLabelPosList.push_back(GetRoadBtnPos(*a, *b, f, static_cast<float>(o * 3)));
            f += dis;
        }
        // Carries the unused distance into the next stretch to keep the spacing even. With dis 30
        // and stretches of 50 and 40, marks fall at 30 on the first and at 10 on the second, since
        // 60 - 50 = 10.
        f -= d;
    }
    // With no mark placed, the marker's node and curIndex stay as they were, though its old list
    // is already gone.
    if (marker->lightLabelPosList.empty()) return;
    marker->node()->setPos(marker->lightLabelPosList[0]);
    marker->node()->setActiveTree(true);
    marker->curIndex = 0;
    if (GameUIController* ui = GameUIController::instance.get()) ui->EnableLocateLabel(marker->node());
}

}  // namespace city
