/*
 * Runs the free-roam mode by feeding two spawn queues, one for pedestrians and one for traffic.
 * MyUpdate advances the timers, and when time or the player's movement calls for it, a batch
 * method asks the map for road spots and refills its queue; later frames hand the records singly
 * to the pools. Police placement skips the queues and calls the vehicle pool directly, limited by
 * the wanted level. Tap handlers and the alarm methods work on the people the pedestrian pool
 * lists as out. Reset depends on Exit to empty the queues and pools before it prepares the player
 * and the HUD again.
 */
#include "game/city/CitySenceController.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Rnd.h"
#include "engine/core/Time.h"
#include "engine/math/Math.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Drawable.h"
#include "engine/render/View.h"
#include "engine/ui/TapListener.h"
#include "engine/ui/Ui.h"
#include "game/ai/AICarPoolController.h"
#include "game/ai/AIController.h"
#include "game/ai/AIsystem_script.h"
#include "game/city/FallingObjPool.h"
#include "game/city/GameController.h"
#include "game/city/GunPool.h"
#include "game/city/GunPoolList.h"
#include "game/city/NPCPoolController.h"
#include "game/city/PoliceLevelCtl.h"
#include "game/city/RoadInfoNew.h"
#include "game/city/RoadPointNew.h"
#include "game/city/VirtualMapController.h"
#include "game/foundation/GlobalDefine.h"
#include "game/foundation/GlobalInf.h"
#include "game/foundation/NPCGenerateInfoList.h"
#include "game/foundation/ToolFunction.h"
#include "game/gameui/BlackScreen.h"
#include "game/gameui/GameUIController.h"
#include "game/gameui/MinimapLightLabelController.h"
#include "game/missions/TaskLabelController.h"
#include "game/player/CarManage.h"
#include "game/player/GunCtl.h"
#include "game/player/PlayerAnimationCtl.h"
#include "game/player/PlayerController.h"
#include "game/player/VechicleController.h"

namespace city {

ENG_REGISTER(CitySenceController)

namespace {
constexpr int kReleaseGap = 10;  // a queue releases when its counter is above this: every 11th frame

// Looks through the drawables found from the person's visableRander node and stops at the first
// visible one. A person without that node counts as off screen, so GetPreFireTarget passes over
// him.
bool DefaultOnScreen(const AIController& ai) {
    eng::Node* n = ai.visableRander.get();
    if (!n) return false;
    for (eng::Drawable* d : n->findAll<eng::Drawable>())
        if (d->isVisible()) return true;
    return false;
}
}  // namespace

void CitySenceController::reflect(eng::Reflect<CitySenceController>& r) {
    // Created before both pools, which read its distances when they are created.
    r.priority(-20)
        .field("virtualMapController", &CitySenceController::virtualMapController)
        .field("playerCtl", &CitySenceController::playerCtl)
        .field("npcProduceTime", &CitySenceController::npcProduceTime)
        .field("npcProduceDistance", &CitySenceController::npcProduceDistance)
        .field("npcProduceDistanceInCar", &CitySenceController::npcProduceDistanceInCar)
        .field("flashNPCDifSqrDistance", &CitySenceController::flashNPCDifSqrDistance)
        .field("flashNPCDifSqrDistanceInCar", &CitySenceController::flashNPCDifSqrDistanceInCar)
        .field("carProduceTime", &CitySenceController::carProduceTime)
        .field("carProcuceDistance", &CitySenceController::carProcuceDistance)
        .field("carProcuceDistanceInCar", &CitySenceController::carProcuceDistanceInCar)
        .field("flashCarDifSqrDistance", &CitySenceController::flashCarDifSqrDistance)
        .field("flashCarDifSqrDistanceInCar", &CitySenceController::flashCarDifSqrDistanceInCar)
        .field("sideWalkMinDis", &CitySenceController::sideWalkMinDis)
        .field("sideWalkMaxDis", &CitySenceController::sideWalkMaxDis)
        .field("policeCarPercent", &CitySenceController::policeCarPercent)
        .field("policePercent", &CitySenceController::policePercent)
        .field("clickAreaListener", &CitySenceController::clickAreaListener)
        .field("hitLayer", &CitySenceController::hitLayer)
        .field("intervalExecuteTime", &CitySenceController::intervalExecuteTime)
        .field("POLICELEVEL", &CitySenceController::POLICELEVEL)
        .field("alarmSqrDis", &CitySenceController::alarmSqrDis)
        .field("range", &CitySenceController::range);
}

void CitySenceController::onCreate() {
    if (eng::TapListener* tap = clickAreaListener.get()) {
        tap->onClick.add(this, &CitySenceController::OnClickArea);
        tap->onDoubleClick.add(this, &CitySenceController::OnDoubleClickArea);
    }
    instance = this;
    // The test is static and shared, so one installed before creation is kept; the default fills
    // in only when there is none.
    if (!isOnScreen) isOnScreen = &DefaultOnScreen;
}

void CitySenceController::onStart() {
    // The camera's drag area covers most of the screen above the tap area and takes every touch that lands
    // on it; without this a person could be tapped only left of it.
    const GameUIController* hud = GameUIController::instance.get();
    eng::TapListener* drag = hud ? hud->rotateBtn.get() : nullptr;
    // When both references name the same listener, binding again would run the handlers twice for
    // one tap.
    if (!drag || drag == clickAreaListener.get()) return;
    drag->onClick.add(this, &CitySenceController::OnClickArea);
    drag->onDoubleClick.add(this, &CitySenceController::OnDoubleClickArea);
}

void CitySenceController::onDestroyed() {
    // A second controller may have taken over the static reference by now; clearing it
    // unconditionally would cut that one off.
    if (instance.get() == this) instance = nullptr;
}

// Prefers the player wired into playerCtl and falls back to the global one. It can still return
// null, so callers test the result.
PlayerController* CitySenceController::Player() const {
    if (PlayerController* p = playerCtl.get()) return p;
    return PlayerController::instance.get();
}

bool CitySenceController::SmallPhone() const {
    return GlobalDefine::smallPhoneFlag;
}

void CitySenceController::MyUpdate() {
    PlayerController* player = Player();
    const float dt = time().dt();
    // This timer keeps running while a fire target is set or the player drives. Once both end,
    // preFireTarget is refreshed in the first frame if intervalExecuteTime has already passed,
    // without a new wait.
    intervalCount += dt;
    if (player && !player->fireTarget && !player->car && intervalCount >= intervalExecuteTime) {
        intervalCount = 0.f;
        player->preFireTarget = GetPreFireTarget();
    }
    countProduceTime += dt;
    countCarProduceTime += dt;
    alarmInterval += dt;
    // GeneratePolice and GenerateBlockPoliceCar add one for each car they place. When the sum
    // reaches POLICELEVEL, 5 by default, the count starts over and genPoliceFlag drops.
    if (genPoliceNum >= static_cast<float>(POLICELEVEL)) {
        genPoliceNum = 0.f;
        genPoliceFlag = false;
    }
    if (player) {
        // Driving selects the larger defaults: spots lie farther ahead, and the player must cover
        // more ground before movement alone triggers a batch. The time limits are the same on foot
        // and in a car.
        const bool inCar = player->curState == PLAYERSTATE::CAR;
        float t = npcProduceTime;
        float d = inCar ? npcProduceDistanceInCar : npcProduceDistance;
        float f = inCar ? flashNPCDifSqrDistanceInCar : flashNPCDifSqrDistance;
        float tc = carProduceTime;
        float dc = inCar ? carProcuceDistanceInCar : carProcuceDistance;
        float fc = inCar ? flashCarDifSqrDistanceInCar : flashCarDifSqrDistance;
        // Phones that are not small batch twice as often, at half the move distance.
        if (!SmallPhone()) {
            // The f and fc limits are squared distances, so half the distance is a quarter of the
            // value. With the defaults on foot, 5 s becomes 2.5 s and 400 becomes 100, which is 10
            // units of movement instead of 20.
            t *= 0.5f;
            tc *= 0.5f;
            f *= 0.25f;
            fc *= 0.25f;
        }
        const eng::vec3 p = player->node()->pos();
        // Either the elapsed time or the distance from the place of the last batch is enough. The
        // stored position starts at the origin, so a player who begins farther away than the limit
        // gets a batch in the first update. Timer and position are renewed together, even if
        // GenerateNpc returns early because the city is full.
        if (countProduceTime >= t || eng::sqrLength(p - playerPrePos) > f) {
            countProduceTime = 0.f;
            GenerateNpc(d);
            playerPrePos = p;
        }
        if (countCarProduceTime >= tc || eng::sqrLength(p - playerPreCarPos) > fc) {
            countCarProduceTime = 0.f;
            GenerateCar(dc);
            playerPreCarPos = p;
        }
    }
    // The counter is tested before it is incremented. A release sets it to 0 and the increment
    // below makes it 1 in the same frame; ten frames later it reads 10 and fails, and in the
    // eleventh it reads 11 and passes. A new batch also zeroes it, so its first vehicle waits just
    // as long.
    if (!carProduceList.empty() && ttt > kReleaseGap) {
        ttt = 0;
        // The record is copied because erasing the front element would invalidate a reference to
        // it. It leaves the queue even when there is no vehicle pool to receive it.
        const GenPosInfo g = carProduceList.front();
        carProduceList.erase(carProduceList.begin());
        if (AICarPoolController* cars = AICarPoolController::instance.get()) {
            if (g.polFlag)
                cars->GetNormalPoliceCar(g.pos, g.curPos, g.prePos, g.path);
            else
                cars->GetCar(g.pos, g.curPos, g.prePos, g.path);
        }
    }
    ++ttt;
    // Pedestrians have their own counter, so the two queues don't delay each other. Only an
    // attacker's record passes on its type and level; for an ordinary person those two fields are
    // ignored.
    if (!npcProduceList.empty() && yyy > kReleaseGap) {
        yyy = 0;
        const GenPosInfo g = npcProduceList.front();
        npcProduceList.erase(npcProduceList.begin());
        if (NPCPoolController* npcs = NPCPoolController::instance.get()) {
            if (g.attackAIFlag)
                npcs->GetNPC(g.curPos, g.prePos, g.pos, true, g.type, g.level);
            else
                npcs->GetNPC(g.curPos, g.prePos, g.pos);
        }
    }
    ++yyy;
}

// The random draws of one pedestrian batch, in this order (tests script them):
//   1. the first spot visited: rangeInt(0, spots);
//   for each spot visited:
//   2. the attacker roll rangeInt(0, 100), always drawn;
//   3. only when an attacker is pending: the side roll rangeInt(0, 100) (above 50: candidate A);
//   4. the sidewalk offsets rA, then rB: rangeFloat(min, max) of the spot's road;
//   5. the use chances of A, then of B: rangeInt(0, 100) each, drawn only for a candidate in front of the
//      player;
//   6. for each record queued, A's first: its heading rangeInt(0, 2).
bool CitySenceController::AttackerRoll() {
    // One roll decides both whether an attacker comes and which kind. It is drawn before the map
    // and profiles are checked, so the random sequence is the same whether or not a profile
    // exists.
    const int roll = eng::rnd().rangeInt(0, 100);
    attackAIRandomNum = static_cast<float>(roll);
    const NPCGenerateInfo* profile = nullptr;
    VirtualMapController* map = virtualMapController.get();
    NPCGenerateInfoList* profiles = NPCGenerateInfoList::instance.get();
    // Off the grid, without profiles or with an index outside them, nobody attacks.
    if (map && map->curBlock && profiles) {
        const int i = map->curBlock->aiRateIndex;
        if (i >= 0 && i < static_cast<int>(profiles->infoList.size()))
            profile = &profiles->infoList[static_cast<size_t>(i)];
    }
    // Rolls below sumAttackAIRate produce an attacker. The early return skips the side roll, so a
    // spot without an attacker uses one draw fewer.
    if (!profile || roll >= profile->sumAttackAIRate) {
        genAttackAIFlag = false;
        return false;
    }
    genAttackAIFlag = true;
    // The two lists are read in parallel, so the shorter one sets the bound. Rates act as rising
    // thresholds rather than separate shares: with rates 10 and 30 and a sum of 30, a roll of 7
    // takes entry 0, a roll of 20 takes entry 1, and a roll of 30 has already been turned away
    // above. The last threshold has to reach the sum, because a roll that matches no entry leaves
    // tempType and tempLevel from an earlier attacker.
    const size_t n = std::min(profile->rate.size(), profile->aiInfo.size());
    for (size_t j = 0; j < n; ++j)
        if (roll < profile->rate[j]) {
            tempType = profile->aiInfo[j].typeIndex;
            tempLevel = GlobalInf::gameLevel;
            break;
        }
    genAttackAIInLeftFlag = eng::rnd().rangeInt(0, 100) > 50;
    return true;
}

bool CitySenceController::CandidateValid(eng::vec3 p, eng::Node* player, float recycleSqr) {
    // The order of the tests fixes the random sequence. A candidate level with or behind the
    // player is refused without a draw, while one that is too far away still uses up its draw,
    // since distance is checked last.
    if (player->toLocal(p).z <= 0.f) return false;
    if (eng::rnd().rangeInt(0, 100) >= range) return false;
    return eng::sqrLength(p - player->pos()) < recycleSqr;
}

void CitySenceController::Queue(eng::vec3 p, RoadPointNew* a, RoadPointNew* b, bool attacker) {
    // The draw decides which end of the road segment is passed first, and so which way the person
    // is headed. Attackers take the type and level that the last successful AttackerRoll stored,
    // so Queue must run before the next spot is rolled.
    const bool forward = eng::rnd().rangeInt(0, 2) == 0;
    npcProduceList.emplace_back(p, forward ? b : a, forward ? a : b, 0, attacker, false,
                                attacker ? tempType : NPCTYPE::GANSTARWHITE_PUNCH, attacker ? tempLevel : 0);
}

void CitySenceController::GenerateNpc(float genDis) {
    PlayerController* player = Player();
    VirtualMapController* map = virtualMapController.get();
    NPCPoolController* pool = NPCPoolController::instance.get();
    if (!player || !map || !pool) return;
    // The player is located before the spots are requested, and npcProducePos is read only after
    // both calls. GenerateCar and the police methods use the same list, so its contents hold only
    // until the next request.
    map->GetPlayerLocation(player->node());
    const size_t cap = SmallPhone() ? 4 : 14;
    // The comparison is strict: with exactly 14 people out, a batch still runs. Returning here
    // leaves the old queue untouched, and its records go on being released.
    if (pool->enableAIList.size() > cap) return;
    map->GetNpcProducePosByRoad(genDis);
    yyy = 0;
    // Records still waiting from the previous batch were chosen for an older player position, so
    // they are dropped rather than mixed with the new ones.
    npcProduceList.clear();
    const int count = static_cast<int>(map->npcProducePos.size());
    // The random start keeps the first spots in the list from being favoured when the cap ends the
    // loop early. With 5 spots and a start of 3, the order is 3, 4, 0, 1, 2. An empty list never
    // reaches the modulo, because the loop body doesn't run.
    const int a = eng::rnd().rangeInt(0, count);
    eng::Node* pn = player->node();
    for (int k = 0; k < count; ++k) {
        const LocateInfoNew* spot = map->npcProducePos[static_cast<size_t>((a + k) % count)];
        if (!spot || !spot->point1 || !spot->point2) continue;
        RoadPointNew* p1 = spot->point1;
        RoadPointNew* p2 = spot->point2;
        AttackerRoll();
        const eng::vec3 dir = eng::safeNormal(p2->position - p1->position);
        // The spot is a distance along the segment from point1: with point1 at z 0, point2 at z 50
        // and a distance of 12, base lies at z 12. The candidates are then moved sideways from it,
        // one to each side.
        const eng::vec3 base = p1->position + dir * spot->distanceFromPoint1;
        const RoadInfoNew* road = p1->roadInfo.get();
        // Without road data both offsets are 0, and the two candidates fall on the road line
        // itself.
        const float lo = road ? road->minSideWalkDis : 0.f;
        const float hi = road ? road->maxSideWalkDis : 0.f;
        const float rA = eng::rnd().rangeFloat(lo, hi);
        const float rB = eng::rnd().rangeFloat(lo, hi);
        const eng::vec3 candA = base + p1->right * rA;
        const eng::vec3 candB = base - p1->right * rB;
        // Both candidates are tested before either is queued. Moving the second test below the
        // first Queue call would change the order of the random draws.
        const bool validA = CandidateValid(candA, pn, pool->NPCRecycleDIstance);
        const bool validB = CandidateValid(candB, pn, pool->NPCRecycleDIstance);
        // A pending attacker holds back the ordinary person on the other side only while the flag
        // is set. If A is the attacker, queuing him clears the flag and B can still join as an
        // ordinary person. If B is the attacker, A is skipped. If the attacker's own side is
        // invalid, the spot yields nobody.
        if (validA) {
            if (!genAttackAIFlag) {
                Queue(candA, p1, p2, false);
            } else if (genAttackAIInLeftFlag) {
                Queue(candA, p1, p2, true);
                genAttackAIFlag = false;
            }
        }
        if (validB) {
            if (!genAttackAIFlag) {
                Queue(candB, p1, p2, false);
            } else if (!genAttackAIInLeftFlag) {
                Queue(candB, p1, p2, true);
                genAttackAIFlag = false;
            }
        }
        // An attacker whose candidate was invalid is dropped.
        genAttackAIFlag = false;
        // Queued records count as if they were already out. The check follows a whole spot, which
        // can add two, so the total may pass the cap slightly: with a cap of 4 and 3 people out,
        // one full spot gives 5 and ends the batch.
        if (pool->enableAIList.size() + npcProduceList.size() > cap) break;
    }
}

void CitySenceController::GenerateCar(float genDis) {
    PlayerController* player = Player();
    VirtualMapController* map = virtualMapController.get();
    AICarPoolController* cars = AICarPoolController::instance.get();
    if (!player || !map || !cars) return;
    map->GetPlayerLocation(player->node());
    // On a small phone this entry limit is 7, while the batch cap below is 4. With 5 to 7 vehicles
    // out, the loop therefore still runs until one spot has been used and then stops.
    if (cars->enableList.size() > (SmallPhone() ? 7u : 14u)) return;
    map->GetNpcProducePosByRoad(genDis);
    // As with pedestrians, the new batch replaces what was waiting, and the zeroed counter delays
    // its first release.
    carProduceList.clear();
    ttt = 0;
    const int count = static_cast<int>(map->npcProducePos.size());
    const int a = eng::rnd().rangeInt(0, count);
    const eng::vec3 pp = player->node()->pos();
    const size_t cap = SmallPhone() ? 4 : 14;
    // A road marked arrowRoad uses path 0 without a draw; otherwise the path is drawn at random. A
    // point without road data is treated like an unmarked road.
    auto lane = [](const RoadPointNew* cur) {
        const RoadInfoNew* road = cur->roadInfo.get();
        return road && road->arrowRoad ? 0 : eng::rnd().rangeInt(0, 2);
    };
    for (int k = 0; k < count; ++k) {
        const LocateInfoNew* spot = map->npcProducePos[static_cast<size_t>((a + k) % count)];
        if (!spot || !spot->point1 || !spot->point2) continue;
        RoadPointNew* p1 = spot->point1;
        RoadPointNew* p2 = spot->point2;
        const eng::vec3 pos =
            p1->position + eng::safeNormal(p2->position - p1->position) * spot->distanceFromPoint1;
        // A spot near enough to the player gives two records at the same position with the road
        // points swapped, one for each direction of travel. They leave the queue in separate
        // releases, so the two vehicles don't appear in the same frame.
        if (eng::sqrLength(pos - pp) < cars->carRecycleSqrDis) {
            carProduceList.emplace_back(pos, p1, p2, lane(p1), false, false, NPCTYPE::GANSTARWHITE_PUNCH, 0);
            carProduceList.emplace_back(pos, p2, p1, lane(p2), false, false, NPCTYPE::GANSTARWHITE_PUNCH, 0);
        }
        if (cars->enableList.size() + carProduceList.size() > cap) break;
    }
}

void CitySenceController::Reset(int index) {
    (void)index;
    GameController* loop = GameController::instance.get();
    // Nothing happens unless this mode is the current one. A death flag set by OnPlayerDie then
    // stays set and is used by the next reset that gets past this check.
    if (!loop || loop->curMode.get() != this) return;
    if (BlackScreen* black = BlackScreen::instance.get()) black->TurnOnScreen();
    // Exit must come before the steps below: it empties the city and switches the light labels
    // off, and they are switched on again further down.
    Exit();
    PlayerController* player = PlayerController::instance.get();
    // The flag is used once and cleared. It starts out true, so the first reset also tries to
    // place the player at the last mission's exit, and without a record he stays where he is.
    if (normalSenceDieFlag) {
        normalSenceDieFlag = false;
        TaskLabelController* tasks = TaskLabelController::instance.get();
        if (tasks && player && tasks->hasLastInfo())
            player->TeleportTo(tasks->lastInfo.exitPlayerPos, tasks->lastInfo.exitPlayerAngle);
        else
            eng::Log::debug("free roam: no last mission record; the player stays where he died");
    }
    // Coming back from the slot mode, the player is not reset and his car's position is left
    // alone, so he carries on as he was.
    GameModeController* pre = loop->preMode.get();
    const bool fromSlot = pre && pre == loop->slotMode.get();
    if (!fromSlot && player) player->ResetPlayer();
    GameUIController* ui = GameUIController::instance.get();
    if (ui) ui->InitUI();
    PoliceLevelCtl::score = 0;
    PoliceLevelCtl::level = 0;
    if (MinimapLightLabelController* labels = MinimapLightLabelController::instance.get()) {
        labels->EnableLightLabel();
        for (auto& l : labels->lightLabel2)
            if (l) l->DisableStars();
    }
    // This test goes by the mode value instead of the object, and a missing previous mode counts
    // as not being the slot mode.
    if (!(pre && pre->mode == GAMEMODE::SLOT))
        if (CarManage* cm = CarManage::instance.get()) cm->ResetPlayerCarPos();
    if (ui) {
        ui->gameMode = GAMEMODE::NORMAL;
        ui->curTaskInfo = nullptr;
    }
    if (VirtualMapController* map = virtualMapController.get()) map->CheckMotor();
}

void CitySenceController::Exit() {
    GameModeController::Exit();
    // The player is told to leave his car before ClearAI takes the vehicles back, so keep this
    // order.
    if (PlayerController* player = PlayerController::instance.get()) player->PlayerGetOffCar();
    ClearAI();
    PoliceLevelCtl::ResetPoliceLevel();
    if (MinimapLightLabelController* labels = MinimapLightLabelController::instance.get())
        labels->DisableLightLabel();
}

void CitySenceController::OnPlayerDie() {
    // Set before Reset, which reads the flag to choose the teleport.
    normalSenceDieFlag = true;
    Reset(0);
}

void CitySenceController::ClearAI() {
    // Emptying the queues first leaves no waiting record that MyUpdate could release into the
    // cleared city.
    npcProduceList.clear();
    carProduceList.clear();
    if (AICarPoolController* cars = AICarPoolController::instance.get()) {
        // Walk a copy: each take-back edits the list.
        const auto out = cars->enableList;
        for (const auto& c : out) cars->recylecar(c.get());
    }
    if (NPCPoolController* npcs = NPCPoolController::instance.get()) {
        GunPoolList* guns = GunPoolList::instance.get();
        // A copy here too, because RecycleAI is called for people on the very list being walked.
        const auto out = npcs->enableAIList;
        for (const auto& r : out) {
            AIController* ai = r.get();
            if (!ai) continue;
            // Hands a held gun back by moving it from the person to the pool's node, with its
            // local offset zeroed, before recycling it. The person's reference is cleared even
            // when there is no pool, so he doesn't keep the gun when he is used again.
            auto back = [&](eng::Ref<GunCtl>& held, GunPool* pool) {
                GunCtl* g = held.get();
                if (!g) return;
                if (pool) {
                    g->node()->attach(pool->node());
                    g->node()->setLocalPos(eng::vec3(0.f));
                    pool->Recycle(g);
                }
                held = nullptr;
            };
            back(ai->machineGunState.machineGun, guns ? guns->machineGunPool.get() : nullptr);
            back(ai->handGunState.handGun, guns ? guns->handGunPool.get() : nullptr);
            // The person goes back only after both guns are detached; otherwise they would still
            // hang on him when his pool takes him.
            npcs->RecycleAI(ai);
        }
    }
    if (FallingObjPool* drops = FallingObjPool::instance.get()) drops->ClearFallingObj();
}

// --- police spawning ---------------------------------------------------------------------------

void CitySenceController::GeneratePolice(float genDis) {
    // No chasing cars are placed while firstOpenGameFlag is set.
    if (GlobalInf::firstOpenGameFlag) return;
    PlayerController* player = Player();
    VirtualMapController* map = virtualMapController.get();
    AICarPoolController* cars = AICarPoolController::instance.get();
    PoliceLevelCtl* wanted = PoliceLevelCtl::instance.get();
    if (!player || !map || !cars || !wanted) return;
    map->GetPlayerLocation(player->node());
    map->GetNpcProducePosByRoad(genDis);
    const int n = static_cast<int>(map->npcProducePos.size());
    // The allowance less the cars already out, limited by the number of spots: an allowance of 3
    // with 1 car out and 10 spots gives 2 tries. A full allowance gives zero or less and the loop
    // is skipped, which also keeps the modulo from running with n at 0.
    const int k = std::min(wanted->PoliceCarNum(PoliceLevelCtl::level) - cars->policeCarCount, n);
    const int a = eng::rnd().rangeInt(0, n);
    const eng::vec3 pp = player->node()->pos();
    for (int i = 0; i < k; ++i) {
        const LocateInfoNew* spot = map->npcProducePos[static_cast<size_t>((a + i) % n)];
        if (!spot || !spot->point1 || !spot->point2) continue;
        const eng::vec3 pos =
            spot->point1->position +
            eng::safeNormal(spot->point2->position - spot->point1->position) * spot->distanceFromPoint1;
        // A spot that is too far away or occupied still uses up a try, so a call may place fewer
        // than k cars. The shortfall is left to a later call.
        if (eng::sqrLength(pos - pp) < cars->policeRecycleSqrDis && CheckCarEmpty(pos)) {
            cars->GetChasingCar(pos, spot->point1, spot->point2);
            genPoliceNum += 1.f;
        }
    }
}

void CitySenceController::GenerateBlockPoliceCar(float genDis) {
    PlayerController* player = Player();
    VirtualMapController* map = virtualMapController.get();
    AICarPoolController* cars = AICarPoolController::instance.get();
    PoliceLevelCtl* wanted = PoliceLevelCtl::instance.get();
    if (!player || !map || !cars || !wanted) return;
    map->GetPlayerLocation(player->node());
    map->GetNpcProducePosByRoad(genDis);
    const int n = static_cast<int>(map->npcProducePos.size());
    const int k = std::min(wanted->PoliceCarNum(PoliceLevelCtl::level) - cars->policeCarCount, n);
    if (k <= 0) return;
    eng::Node* pn = player->node();
    // Spots are taken in list order from the start, unlike the random start in GeneratePolice.
    // Those that are not ahead of the player use up tries as well.
    for (int i = 0; i < k; ++i) {
        const LocateInfoNew* spot = map->npcProducePos[static_cast<size_t>(i)];
        if (!spot || !spot->point1 || !spot->point2) continue;
        RoadPointNew* p1 = spot->point1;
        if (!ToolFunction::isForward(p1->position - pn->pos(), pn->fwd())) continue;
        const eng::vec3 pos =
            p1->position + eng::safeNormal(spot->point2->position - p1->position) * spot->distanceFromPoint1;
        if (eng::sqrLength(pos - pn->pos()) < cars->policeRecycleSqrDis && CheckCarEmpty(pos)) {
            // The car faces along the road point's right vector or its opposite, so it stands
            // across the road instead of along it.
            const eng::vec3 facing = eng::rnd().rangeInt(0, 2) == 1 ? p1->right : -p1->right;
            cars->GetBlockPoliceCar(pos, facing);
            genPoliceNum += 1.f;
        }
    }
}

bool CitySenceController::CheckCarEmpty(eng::vec3 pos) const {
    const AICarPoolController* cars = AICarPoolController::instance.get();
    // Without a vehicle pool there is nothing to collide with, so the place counts as empty.
    return !cars || cars->CheckCarEmpty(pos);
}

bool CitySenceController::CheckPoliceAside(eng::vec3 pos, float sqrDis) {
    const NPCPoolController* npcs = NPCPoolController::instance.get();
    if (!npcs) return false;
    // Stops at the first officer close enough. The limit is squared: pass 100 for a radius of 10
    // units.
    for (const auto& r : npcs->enableAIList)
        if (const AIController* ai = r.get();
            ai && ai->policeFlag && eng::sqrLength(ai->node()->pos() - pos) < sqrDis)
            return true;
    return false;
}

// --- targeting and alarms ----------------------------------------------------------------------

AIController* CitySenceController::GetPreFireTarget() {
    PlayerController* player = Player();
    NPCPoolController* npcs = NPCPoolController::instance.get();
    eng::PhysicsWorld* physics = engine().get<eng::PhysicsWorld>();
    if (!player || !npcs || !physics) return nullptr;
    const int playerLayer = eng::layerOf("Player");
    const eng::vec3 pp = player->node()->pos();
    AIController* best = nullptr;
    // Starting at infinity lets the first suitable person win; after that only someone strictly
    // nearer replaces him.
    float bestDistance = std::numeric_limits<float>::infinity();
    for (const auto& r : npcs->enableAIList) {
        AIController* ai = r.get();
        if (!ai || ai->dieFlag) continue;
        // An idle officer is not offered as a target; once he leaves that state he is treated like
        // anyone else.
        if (ai->policeFlag && ai->curState->stateName == AISTATE::IDLE) continue;
        if (!isOnScreen || !isOnScreen(*ai)) continue;
        const eng::vec3 ap = ai->node()->pos();
        const float d = eng::sqrLength(ap - pp);
        // The distance test comes before the ray because a ray cast costs far more. People farther
        // away than the current best are never traced.
        if (d >= bestDistance) continue;
        // The ray starts at the person's fireTarget node if he has one, but its direction is taken
        // from his own position to the player's, so it runs parallel to that line. The first thing
        // hit within 200 units must be on the player's layer; a wall in between rules him out.
        const eng::vec3 from = ai->fireTarget ? ai->fireTarget->pos() : ap;
        if (physics->castRay(from, eng::safeNormal(pp - ap), 200.f, eng::LayerMask::all(), false, &hitInfo) &&
            hitInfo.layer == playerLayer) {
            best = ai;
            bestDistance = d;
        }
    }
    return best;
}

void CitySenceController::OnClickArea(eng::Node* obj) {
    (void)obj;
    PlayerController* player = Player();
    eng::TouchRecord* touch = eng::Ui::touchRecord();
    eng::View* view = eng::View::primary();
    eng::PhysicsWorld* physics = engine().get<eng::PhysicsWorld>();
    if (!player || !touch || !view || !physics) return;
    const eng::ViewRay ray = view->rayFromPixel(touch->pos);
    // The ray reports what it meets first among the layers in hitLayer. If that is something other
    // than a person, the next check ends the tap, so nobody is targeted through an obstacle.
    if (!physics->castRay(ray.origin, ray.dir, 1000.f, hitLayer, false, &hitRay)) return;
    eng::Node* hit = hitRay.node.get();
    if (!hit || hit->layer() != eng::layerOf("AI")) return;
    AIController* ai = hit->find<AIController>();
    if (!ai || ai->dieFlag) return;
    // In a gun state, a tap also starts aiming unless aiming is already on. In states not listed,
    // such as driving, the tap changes nothing.
    switch (player->curState) {
        case PLAYERSTATE::NORMAL:
        case PLAYERSTATE::FIGHT:
            player->fireTarget = ai;
            break;
        case PLAYERSTATE::HANDGUN:
        case PLAYERSTATE::MACHINEGUN:
            player->fireTarget = ai;
            if (PlayerAnimationCtl* anim = player->animaCtl.get(); anim && !anim->needToAimFlag)
                anim->OnChangeAimState(true);
            break;
        default:
            break;
    }
}

void CitySenceController::OnDoubleClickArea(eng::Node* obj) {
    (void)obj;
    PlayerController* player = Player();
    if (!player) return;
    PlayerAnimationCtl* anim = player->animaCtl.get();
    switch (player->curState) {
        case PLAYERSTATE::NORMAL:
        case PLAYERSTATE::FIGHT:
            if (anim) {
                // The combo state is cleared along with the target, so the next punch doesn't
                // continue a combo begun against the old one.
                anim->fightFlag = false;
                anim->comboFlag = false;
                anim->comboState = FIGHTCOMBOSTATE::NONE;
            }
            player->fireTarget = nullptr;
            break;
        case PLAYERSTATE::HANDGUN:
        case PLAYERSTATE::MACHINEGUN:
            // With a gun out, the target is released only together with the aim. If the player
            // isn't aiming, a double tap leaves the target as it is.
            if (anim && anim->needToAimFlag) {
                anim->OnChangeAimState(false);
                player->fireTarget = nullptr;
            }
            break;
        default:
            break;
    }
}

void CitySenceController::AlarmNPC() {
    GameController* loop = GameController::instance.get();
    if (loop && loop->curMode && loop->curMode.get() == loop->survivalMode.get()) return;
    // MyUpdate advances this timer, so an early call is dropped, not postponed, and the time
    // already counted is kept.
    if (alarmInterval < 1.f) return;
    PlayerController* player = Player();
    NPCPoolController* npcs = NPCPoolController::instance.get();
    if (player && npcs) {
        const eng::vec3 pp = player->node()->pos();
        // Walking a copy keeps the loop valid should an alarm change who is out.
        const auto out = npcs->enableAIList;
        for (const auto& r : out) {
            AIController* ai = r.get();
            if (!ai || ai->alarmFlag) continue;
            // Attackers and people already alarmed are left alone. The default limit of 400 is
            // squared and means 20 units.
            if (eng::sqrLength(ai->node()->pos() - pp) < alarmSqrDis && !ai->attackAIFlag) ai->OnAlarm();
        }
    }
    // The wait restarts even if nobody was near enough to be alarmed.
    alarmInterval = 0.f;
}

void CitySenceController::AlarmPolice() {
    NPCPoolController* npcs = NPCPoolController::instance.get();
    if (!npcs) return;
    const auto out = npcs->enableAIList;
    for (const auto& r : out) {
        AIController* ai = r.get();
        if (!ai || !ai->policeFlag || !ai->enabled()) continue;
        // The officer's weapon decides which state counts as already armed: the handgun state if
        // handGunFlag is set, otherwise the machine gun state. Skipping officers in that state
        // avoids alarming them again on repeated calls, which matters because this method has no
        // timer of its own.
        const AISTATE gun = ai->handGunFlag ? AISTATE::HANDGUN : AISTATE::MACHINEGUN;
        if (ai->curState->stateName != gun) ai->OnAlarm();
    }
}

bool CitySenceController::CheckEmpty(eng::vec3 pos) const {
    const NPCPoolController* npcs = NPCPoolController::instance.get();
    // With no pedestrian pool, nobody can be in the way and the place counts as free.
    return !npcs || npcs->CheckEmpty(pos);
}

}  // namespace city
