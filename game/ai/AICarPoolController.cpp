/*
 * Supplies the streets with AI vehicles by moving them between one list of active vehicles and a
 * set of inactive lists, one per car or motorbike kind plus one for police. A placing call picks
 * or receives a kind, tests the spot, takes a vehicle from the inactive list or spawns one, then
 * sets pose, road points and flags. recylecar reverses this and files the vehicle where the next
 * request will find it. The lane-based calls share the scratch node genPos, so FaceAlong has to
 * run before its right and forward axes are read. The per-kind counters must change together with
 * the lists, because they decide when copies stop and which kind comes next.
 */
#include "game/ai/AICarPoolController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Rnd.h"
#include "engine/core/World.h"
#include "engine/math/Math.h"
#include "engine/physics/Shape.h"
#include "engine/physics/Surface.h"
#include "engine/scene/Spawn.h"
#include "game/ai/AICarMotor.h"
#include "game/ai/AIsystem_script.h"
#include "game/ai/PoliceCar.h"
#include "game/city/AttackAILabelPool.h"
#include "game/city/CitySenceController.h"
#include "game/city/GameController.h"
#include "game/city/RoadPointNew.h"
#include "game/city/TempObjControllor.h"
#include "game/foundation/GlobalDefine.h"
#include "game/gameui/GameUIController.h"
#include "game/missions/RobCarModeController.h"
#include "game/player/HealthController.h"
#include "game/player/PlayerController.h"
#include "game/player/VechicleController.h"

namespace city {

ENG_REGISTER(AICarPoolController)

void AICarPoolController::reflect(eng::Reflect<AICarPoolController>& r) {
    r.field("roadLane", &AICarPoolController::roadLane)
        .field("colliderMat", &AICarPoolController::colliderMat)
        .field("aiCarNumCount", &AICarPoolController::aiCarNumCount)
        .field("enableAICarNumCount", &AICarPoolController::enableAICarNumCount)
        .field("aiCarPreferb", &AICarPoolController::aiCarPreferb)
        .field("policePreferb", &AICarPoolController::policePreferb)
        .field("genPos", &AICarPoolController::genPos);
}

// Publishes the pool as the shared instance and fills in whatever the loaded fields left empty.
void AICarPoolController::onCreate() {
    instance = this;
    const CitySenceController* city = CitySenceController::instance.get();
    const float d = city ? city->carProcuceDistance : 0.f;
    if (!city)
        eng::Log::once("AICarPoolController.city",
                       "AICarPoolController: no free-roam mode; recycle radius 0");
    // Both radii are kept squared, and the factor 4 doubles the distance: a carProcuceDistance of
    // 50 gives 10000, which is 100 units.
    carRecycleSqrDis = policeRecycleSqrDis = d * d * 4.f;
    policeCarNumCount = 1;
    // resize pads short loaded arrays with zeros and leaves existing entries alone. Later code
    // indexes these arrays by kind without a bounds check, so they need all eight entries.
    aiCarNumCount.resize(kKinds, 0);
    enableAICarNumCount.resize(kKinds, 0);
    if (!genPos) genPos = world().create("genPos", node());
    // There is no surface asset to author: the placed cars' body colliders get the pool's own.
    if (!colliderMat) {
        // The pool owns this surface through ownColliderMat_, and colliderMat merely points at it,
        // so it has to live as long as cars may be handed out.
        ownColliderMat_ = std::make_unique<eng::Surface>("CarPool/colliderMat", kColliderFriction, 0.f);
        colliderMat = ownColliderMat_.get();
    }
}

// The test keeps a pool that is going away from clearing the instance after another pool has taken
// the place.
void AICarPoolController::onDestroyed() {
    if (instance.get() == this) instance = nullptr;
}

// Callers also use the null result as their range check on kind, which is what keeps the later
// indexing of the eight-entry counters in bounds.
std::vector<eng::Ref<AIsystem_script>>* AICarPoolController::DisableList(int kind) {
    switch (kind) {
        case 0:
            return &car0DisableList;
        case 1:
            return &car1DisableList;
        case 2:
            return &car2DisableList;
        case 3:
            return &car3DisableList;
        case 4:
            return &car4DisableList;
        case 5:
            return &motorDisableList;
        case 6:
            return &motor1DisableList;
        case 7:
            return &motor2DisableList;
        default:
            return nullptr;
    }
}

// Without a player, out is left untouched, so has must be read before the position is relied on.
void AICarPoolController::PlayerPos(eng::vec3& out, bool& has) const {
    PlayerController* p = PlayerController::instance.get();
    has = p != nullptr;
    if (p) out = p->node()->pos();
}

float AICarPoolController::LaneOffset(int lane) const {
    if (lane < 0 || lane >= static_cast<int>(roadLane.size())) {
        eng::Log::once("AICarPoolController.lane",
                       "AICarPoolController: no roadLane entry for a lane; centre line used");
        return 0.f;
    }
    return roadLane[static_cast<size_t>(lane)];
}

// Two road points at the same place give no direction. genPos then keeps its previous facing
// instead of being handed a zero vector.
void AICarPoolController::FaceAlong(eng::vec3 dir) {
    const eng::vec3 f = eng::safeNormal(dir);
    if (eng::length(f) > 0.f) genPos->setFwd(f);
}

// Spawns a copy under the pool's node and returns its driver. Null means no template, no spawned
// node or no driver on it, and callers raise their counters for cars and motorbikes only after a
// non-null result.
AIsystem_script* AICarPoolController::Make(const eng::Ref<eng::Template>& t) {
    if (!t) {
        eng::Log::once("AICarPoolController.template", "AICarPoolController: a vehicle template is missing");
        return nullptr;
    }
    eng::Node* n = eng::spawn(t, node());
    if (!n) return nullptr;
    AIsystem_script* s = n->find<AIsystem_script>();
    if (!s) {
        eng::Log::once("AICarPoolController.driver",
                       "AICarPoolController: a vehicle template has no AIsystem_script");
        world().destroyLater(n);
    }
    return s;
}

// Compares squared distances, so 100 stands for 10 units. Empty references in the list are
// skipped, and the vehicle's height counts as well as its ground position.
bool AICarPoolController::CheckCarEmpty(eng::vec3 pos) const {
    for (const auto& c : enableList)
        if (const AIsystem_script* s = c.get(); s && eng::sqrLength(s->node()->pos() - pos) < 100.f)
            return false;
    return true;
}

// Chooses the kind in one of three ways, for small phones, for the robbery mission or by plain
// rotation, and leaves the spot tests and the placing to GetRightCar.
void AICarPoolController::GetCar(eng::vec3 pos, RoadPointNew* currentpo, RoadPointNew* prevpo, int lane) {
    int kind = 0;
    if (GlobalDefine::smallPhoneFlag) {
        kind = randomNum;
        // Looks for a car kind with nothing active, starting at the last one chosen. With
        // preCarTypeIndex 2 and kinds 2 and 3 active, the loop settles on 4. If all five are
        // active, kind keeps the previous randomNum.
        for (int i = 0; i < 5; ++i) {
            const int k = (preCarTypeIndex + i) % 5;
            if (enableAICarNumCount[static_cast<size_t>(k)] == 0) {
                randomNum = preCarTypeIndex = kind = k;
                break;
            }
        }
        GetRightCar(pos, currentpo, prevpo, lane, kind);
        return;
    }
    // The car-robbery mission keeps a few cars of its target kind in the traffic, with two of other kinds
    // between two of them.
    GameController* gc = GameController::instance.get();
    auto* robbery = gc && gc->curGameMode == GAMEMODE::ROBCAR
                        ? dynamic_cast<RobCarModeController*>(gc->robbingCarMode.get())
                        : nullptr;
    // Stays -1 outside the mission, which switches off the difNum handling at the end.
    int target = -1;
    if (robbery && robbery->targetCarType >= 0 && robbery->targetCarType <= 4) {
        target = robbery->targetCarType;
        const size_t t = static_cast<size_t>(target);
        const int task = GameUIController::instance ? GameUIController::instance->taskIndex : 0;
        const auto& caps = robbery->targetCarMaxNum;
        // A task without a cap keeps no target car in the traffic (logged once).
        int cap = 0;
        if (task >= 0 && static_cast<size_t>(task) < caps.size())
            cap = caps[static_cast<size_t>(task)];
        else
            eng::Log::once("AICarPoolController.targetCarMaxNum",
                           "AICarPoolController: RobCarModeController.targetCarMaxNum has no entry " +
                               std::to_string(task));
        // difNum counts picks of other kinds since the last target car was placed, so two must
        // pass before the target is due again, and the cap must leave room.
        if (enableAICarNumCount[t] < cap && difNum >= 2) {
            kind = randomNum = target;
            // The active count before the placing is remembered, so the end of the method can tell
            // a successful placement from a refused one.
            preTargetCarNum = enableAICarNumCount[t];
        } else {
            // Steps to the next car kind and hops over the target. With preCarTypeIndex 1 and
            // target 2, k is first 2 and then becomes 3. The second step cannot land on the
            // target, as it is one further on.
            int k = (preCarTypeIndex + 1) % 5;
            if (k == target) k = (preCarTypeIndex + 2) % 5;
            kind = randomNum = preCarTypeIndex = k;
            ++difNum;
        }
    } else {
        // The rotation covers one kind fewer than there are templates. With eight templates n is
        // 7, so randomNum runs from 0 to 6, and the turns at 5 and 6 place nothing because of the
        // car-kind check below.
        const int n = static_cast<int>(aiCarPreferb.size()) - 1;
        randomNum = n > 0 ? (randomNum + 1) % n : 0;
        kind = randomNum;
    }
    if (kind >= 0 && kind <= 4) GetRightCar(pos, currentpo, prevpo, lane, kind);
    // A target pick whose placement was refused is tried again at the next call.
    if (target >= 0 && randomNum == target &&
        enableAICarNumCount[static_cast<size_t>(target)] != preTargetCarNum)
        difNum = 0;
}

// Refusals come before a vehicle is taken from its list, so a rejected spot changes no list and no
// counter.
void AICarPoolController::GetRightCar(eng::vec3 pos, RoadPointNew* currentpo, RoadPointNew* prevpo, int lane,
                                      int kind, bool force) {
    if (!currentpo || !prevpo) return;
    auto* list = DisableList(kind);
    if (!list || kind > 4) return;
    // genPos must be turned first, since its right axis gives the side on which the lane offset is
    // applied. Lane 1 with the default offsets lies 5.25 units to the right of pos.
    FaceAlong(currentpo->position - prevpo->position);
    const eng::vec3 lanePos = pos + genPos->right() * LaneOffset(lane);
    // Measures the distance to the target point along that point's forward axis. A spot less than
    // 3 units before or behind it is refused, and force does not lift this test.
    if (std::fabs(eng::dot(lanePos - currentpo->position, currentpo->forward)) < 3.f) return;
    if (!force && !CheckCarEmpty(lanePos)) return;
    AIsystem_script* car = nullptr;
    const size_t k = static_cast<size_t>(kind);
    if (list->empty()) {
        // aiCarNumCount counts copies made and is not lowered on recycling. Once four exist and
        // all are out, requests for this kind are refused until one comes back.
        if (aiCarNumCount[k] >= kMaxCarsMade) return;
        if (k >= aiCarPreferb.size()) {
            eng::Log::once("AICarPoolController.kind", "AICarPoolController: no template for a car kind");
            return;
        }
        car = Make(aiCarPreferb[k]);
        if (!car) return;
        ++aiCarNumCount[k];
        ++enableAICarNumCount[k];
    } else {
        car = list->front().get();
        list->erase(list->begin());
        if (!car) return;
        ++enableAICarNumCount[k];
    }
    car->node()->setActiveTree(true);
    // The active list and enableAICarNumCount change together here, and recylecar undoes both.
    enableList.push_back(car);
    // The reset comes before the route, lane and speed are written, so nothing it restores can
    // overwrite them.
    car->ResetCar();
    car->CurrentTarget = currentpo;
    car->PrevTarget = prevpo;
    car->node()->setPos(lanePos);
    car->node()->setFwd(genPos->fwd());
    car->offsetvalue = LaneOffset(lane);
    car->offsetindex = lane;
    car->moveFlag = true;
    car->speed = eng::rnd().rangeFloat(0.f, car->MaxSpeed);
    car->isbrake = false;
    if (colliderMat)
        if (VechicleController* v = car->carCtl.get(); v && v->body)
            if (eng::Shape* s = v->body->find<eng::Shape>()) s->setSurface(colliderMat.get());
    car->moveDirection = genPos->fwd();
    car->SetTarget();
}

void AICarPoolController::ForceGetRightCar(eng::vec3 pos, RoadPointNew* currentpo, RoadPointNew* prevpo,
                                           int lane, int kind) {
    GetRightCar(pos, currentpo, prevpo, lane, kind, true);
}

// The distance test is skipped when there is no player. motorIndex starts at 2, so the first pick
// is (2 + 1) % 3 = 0, kind 5. It moves on even if GetTargetMotor then places nothing.
void AICarPoolController::GetMotor(eng::vec3 pos, eng::quat rot) {
    eng::vec3 p;
    bool has = false;
    PlayerPos(p, has);
    if (has && eng::sqrLength(pos - p) > carRecycleSqrDis) return;
    if (!CheckCarEmpty(pos)) return;
    motorIndex = (motorIndex + 1) % 3;
    GetTargetMotor(5 + motorIndex, pos, rot);
}

// Makes no spot test of its own; GetMotor does that before calling. The motorbike gets no road
// points and its moveFlag is cleared, since it is placed as a parked one.
void AICarPoolController::GetTargetMotor(int kind, eng::vec3 pos, eng::quat rot) {
    auto* list = DisableList(kind);
    if (!list || kind < 5) return;
    const size_t k = static_cast<size_t>(kind);
    AIsystem_script* m = nullptr;
    if (list->empty()) {
        if (aiCarNumCount[k] >= kMaxMotorsMade || k >= aiCarPreferb.size()) return;
        m = Make(aiCarPreferb[k]);
        if (!m) return;
        ++aiCarNumCount[k];
        ++enableAICarNumCount[k];
    } else {
        m = list->front().get();
        list->erase(list->begin());
        if (!m) return;
        ++enableAICarNumCount[k];
    }
    enableList.push_back(m);
    m->node()->setActiveTree(true);
    m->node()->setPose(pos, rot);
    m->moveFlag = false;
}

// Shares randomNum with GetCar, so asking for a parked car also moves the traffic rotation on by
// one. A turn that lands above 4 places nothing.
void AICarPoolController::GetStaticCar(eng::Node* at) {
    const int n = static_cast<int>(aiCarPreferb.size()) - 1;
    randomNum = n > 0 ? (randomNum + 1) % n : 0;
    if (randomNum <= 4) GetRightStaticCar(at, randomNum);
}

// With an empty inactive list nothing is placed: unlike GetRightCar, this does not spawn a copy.
void AICarPoolController::GetRightStaticCar(eng::Node* at, int kind) {
    auto* list = DisableList(kind);
    if (!at || !list || kind > 4 || list->empty()) return;
    AIsystem_script* car = list->front().get();
    list->erase(list->begin());
    if (!car) return;
    enableList.push_back(car);
    ++enableAICarNumCount[static_cast<size_t>(kind)];
    car->ResetCar();
    car->node()->setPose(at->pos(), at->rot());
    car->moveFlag = false;
}

// Takes the vehicle off the active list, puts its parts back into their AI-driven setup and files
// it by type.
void AICarPoolController::recylecar(AIsystem_script* car) {
    if (!car) return;
    auto it =
        std::find_if(enableList.begin(), enableList.end(), [&](const auto& r) { return r.get() == car; });
    if (it == enableList.end()) return;  // not out: filing it again would hand it out twice
    enableList.erase(it);
    car->node()->setActiveTree(false);
    VechicleController* v = car->carCtl.get();
    // The player-side controller goes off and the AI motor on, so the next user finds the vehicle
    // ready for AI driving.
    if (v) v->setEnabled(false);
    if (AICarMotor* m = car->motor.get()) m->setEnabled(true);
    HealthController* h = v ? v->carHealth.get() : nullptr;
    // The smoke must be dealt with before the health is reset, because the test reads the damaged
    // value. It is recycled when it belongs to this very vehicle.
    if (TempObjControllor* fx = TempObjControllor::instance.get())
        if (h && h->healthVal <= 50.f && v && fx->curSmokeCar.get() == v) fx->RecycleSmoke();
    if (h) h->Reset();
    // A police car goes to its own list and leaves here, because the per-kind counters do not
    // include police. Both the type and policeFlag are required; otherwise the vehicle is filed by
    // CARINDEX below.
    if (auto* police = dynamic_cast<PoliceCar*>(car); police && car->policeFlag) {
        policeDisableList.push_back(police);
        // A car whose chase is done does not lower the count here. For the others the count is
        // clamped at zero, and the interface rechecks the police level once none are left.
        if (!police->chaseDoneFlag) {
            policeCarCount = std::max(0, policeCarCount - 1);
            if (policeCarCount <= 0)
                if (GameUIController* ui = GameUIController::instance.get()) ui->CheckPoliceLevel();
        }
        if (police->attackLabelFlag) {
            police->attackLabelFlag = false;
            if (AttackAILabelPool* labels = AttackAILabelPool::instance.get())
                labels->RemoveAttackAI(car->node());
        }
        return;
    }
    const int kind = car->CARINDEX;
    if (auto* list = DisableList(kind)) {
        list->push_back(car);
        int& active = enableAICarNumCount[static_cast<size_t>(kind)];
        active = std::max(0, active - 1);
    } else {
        eng::Log::once("AICarPoolController.recycleKind",
                       "AICarPoolController: a vehicle of an unknown kind was taken back");
    }
}

PoliceCar* AICarPoolController::FindDisablePoliceCar() {
    // Only a parked one: a car whose officer is still in the door would keep him there for good, and the
    // player may be driving a parked police car away.
    const PlayerController* player = PlayerController::instance.get();
    const VechicleController* driven = player ? player->car.get() : nullptr;
    for (auto& c : enableList)
        if (auto* p = dynamic_cast<PoliceCar*>(c.get());
            p && p->chaseDoneFlag && p->moveDoneFlag && (!driven || p->carCtl.get() != driven))
            return p;
    return nullptr;
}

// Tries the inactive list, then a new copy, then a parked car, and lastly a new copy beyond the
// limit. The count starts at 1 in onCreate, so the second step runs at most nine times.
PoliceCar* AICarPoolController::TakePoliceCar() {
    PoliceCar* car = nullptr;
    if (!policeDisableList.empty()) {
        car = policeDisableList.front().get();
        policeDisableList.erase(policeDisableList.begin());
    } else if (policeCarNumCount < kPoliceMade) {
        if (AIsystem_script* s = Make(policePreferb)) car = dynamic_cast<PoliceCar*>(s);
        ++policeCarNumCount;
    } else if (!(car = FindDisablePoliceCar())) {
        if (AIsystem_script* s = Make(policePreferb)) car = dynamic_cast<PoliceCar*>(s);
        ++policeCarNumCount;
    }
    if (!car) {
        eng::Log::once("AICarPoolController.police",
                       "AICarPoolController: the police car template has no PoliceCar");
        return nullptr;
    }
    ++policeCarCount;
    // recylecar relies on this flag to file the car with the police.
    car->policeFlag = true;
    // A car from FindDisablePoliceCar is still in the active list. Adding it again would leave an
    // entry behind after recycling, since recylecar erases just one.
    if (std::none_of(enableList.begin(), enableList.end(), [&](const auto& r) { return r.get() == car; }))
        enableList.push_back(car);
    car->node()->setActiveTree(true);
    car->ResetCar();
    return car;
}

void AICarPoolController::GetNormalPoliceCar(eng::vec3 pos, RoadPointNew* currentpo, RoadPointNew* prevpo,
                                             int lane) {
    if (!currentpo || !prevpo) return;
    FaceAlong(currentpo->position - prevpo->position);
    const eng::vec3 lanePos = pos + genPos->right() * LaneOffset(lane);
    // The spot is tested before TakePoliceCar, which raises policeCarCount and may spawn. Testing
    // later would count a car that is not placed.
    if (!CheckCarEmpty(lanePos)) return;
    PoliceCar* car = TakePoliceCar();
    if (!car) return;
    car->CurrentTarget = currentpo;
    car->PrevTarget = prevpo;
    car->node()->setPos(lanePos);
    car->node()->setFwd(genPos->fwd());
    car->offsetvalue = LaneOffset(lane);
    car->offsetindex = lane;
    car->moveFlag = true;
    car->speed = eng::rnd().rangeFloat(0.f, car->MaxSpeed);
    car->isbrake = false;
    // These flags may be left over from an earlier chase of the same car, and FindDisablePoliceCar
    // reads two of them to decide what may be reused.
    car->chasingFlag = car->chaseDoneFlag = car->moveDoneFlag = false;
    // A parked car taken over where it stands had its motor switched off by its chase's end.
    if (AICarMotor* m = car->motor.get()) m->setEnabled(true);
    if (colliderMat && !car->carBodyObj.empty() && car->carBodyObj[0])
        if (eng::Shape* s = car->carBodyObj[0]->find<eng::Shape>()) s->setSurface(colliderMat.get());
    car->SetTarget();
}

// Tests neither the lane nor nearby vehicles, so a chasing car can appear close to others. The
// route and the chase flags are set after TakePoliceCar has reset the car.
void AICarPoolController::GetChasingCar(eng::vec3 pos, RoadPointNew* currentpo, RoadPointNew* prevpo) {
    if (!currentpo || !prevpo) return;
    FaceAlong(currentpo->position - prevpo->position);
    PoliceCar* car = TakePoliceCar();
    if (!car) return;
    eng::vec3 p;
    bool has = false;
    PlayerPos(p, has);
    car->polTarget = p;
    car->CurrentTarget = currentpo;
    car->PrevTarget = prevpo;
    car->node()->setPos(pos + genPos->right() * 2.5f);
    car->node()->setFwd(genPos->fwd());
    car->moveFlag = true;
    car->speed = eng::rnd().rangeFloat(0.f, car->MaxSpeed);
    car->isbrake = false;
    car->chasingFlag = true;
    car->chaseDoneFlag = car->moveDoneFlag = false;
    // enableFlag is cleared after OnEnableCar, so it ends up false whatever that call does with
    // it. The order must stay.
    if (VechicleController* v = car->carCtl.get()) {
        v->OnEnableCar();
        v->enableFlag = false;
    }
}

// Needs no road points and sets none on the car. The random step spreads cars requested at one
// place: k of 2 moves the car 2.5 * 2 = 5 units along direction.
void AICarPoolController::GetBlockPoliceCar(eng::vec3 pos, eng::vec3 direction) {
    FaceAlong(direction);
    const int k = eng::rnd().rangeInt(0, 3);
    PoliceCar* car = TakePoliceCar();
    if (!car) return;
    car->node()->setPos(pos + genPos->fwd() * 2.5f * static_cast<float>(k));
    // Facing the frame's right turns the car a quarter turn from direction, so it stands across
    // that line.
    car->node()->setFwd(genPos->right());
    car->moveFlag = true;
    car->chasingFlag = true;
    car->chaseDoneFlag = car->moveDoneFlag = false;
    if (VechicleController* v = car->carCtl.get()) {
        v->OnEnableCar();
        v->enableFlag = false;
    }
}

}  // namespace city
