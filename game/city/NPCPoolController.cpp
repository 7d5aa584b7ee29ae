/*
 * Hands out persons on foot and takes them back, reusing bodies before spawning new ones. Both
 * GetNPC forms check the spot, draw a body through Take, enter it in enableAIList, write its stats
 * and finish with ResetAI; GetPolice and GetAttackAI leave the placing to the caller. RecycleAI
 * reverses this: it clears what belongs to the ended life and files the body by ai->type. It
 * accepts only bodies found in enableAIList, and it is also where policeCount comes down again, so
 * officers have to be returned through it.
 */
#include "game/city/NPCPoolController.h"

#include <algorithm>

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/math/Math.h"
#include "engine/physics/Body.h"
#include "engine/scene/Spawn.h"
#include "game/ai/AICarPoolController.h"
#include "game/ai/AIController.h"
#include "game/ai/AIInfoList.h"
#include "game/city/AttackAILabelPool.h"
#include "game/city/CitySenceController.h"
#include "game/city/RagDollPool.h"
#include "game/foundation/GlobalInf.h"
#include "game/gameui/GameUIController.h"
#include "game/player/GunInfoList.h"
#include "game/player/HealthController.h"

namespace city {

ENG_REGISTER(NPCPoolController)

void NPCPoolController::reflect(eng::Reflect<NPCPoolController>& r) {
    r.field("normalWhitePreferb", &NPCPoolController::normalWhitePreferb)
        .field("normalWomenPreferb", &NPCPoolController::normalWomenPreferb)
        .field("normalBlackPreferb", &NPCPoolController::normalBlackPreferb)
        .field("ganstarWhitePreferb", &NPCPoolController::ganstarWhitePreferb)
        .field("ganstarBlackPreferb", &NPCPoolController::ganstarBlackPreferb)
        .field("ganstarNakedPreferb", &NPCPoolController::ganstarNakedPreferb)
        .field("police1Preferb", &NPCPoolController::police1Preferb)
        .field("police2Preferb", &NPCPoolController::police2Preferb)
        .field("normalWhite2Preferb", &NPCPoolController::normalWhite2Preferb)
        .field("normalWomen2Preferb", &NPCPoolController::normalWomen2Preferb)
        .field("normalAIHealthVal", &NPCPoolController::normalAIHealthVal)
        .field("normalAIFallingMoney", &NPCPoolController::normalAIFallingMoney)
        .field("normalAIBulletRate", &NPCPoolController::normalAIBulletRate);
}

void NPCPoolController::onCreate() {
    instance = this;
    const CitySenceController* city = CitySenceController::instance.get();
    if (!city)
        eng::Log::once("NPCPoolController.city", "NPCPoolController: no free-roam mode; recycle radius 0");
    // The result is the square of twice the distance, for comparing with squared lengths: a
    // distance of 50 gives 10000, which is 100 squared. Without a city controller it is 0.
    const float d = city ? city->npcProduceDistance : 0.f;
    NPCRecycleDIstance = 4.f * d * d;
    policeNumCount = 1;
}

void NPCPoolController::onDestroyed() {
    if (instance.get() == this) instance = nullptr;
}

// The case numbers are NPCTYPE values cast to int. When the result is false, list and preferb are
// left untouched, so the caller must not use them.
bool NPCPoolController::ListOf(int type, List*& list, eng::Ref<eng::Template>*& preferb) {
    switch (type) {
        case 0:
        case 1:
            list = &ganstarWhiteList;
            preferb = &ganstarWhitePreferb;
            return true;
        case 2:
        case 3:
        case 4:
            list = &ganstarBlackList;
            preferb = &ganstarBlackPreferb;
            return true;
        case 5:
        case 6:
        case 7:
            list = &ganstarNakedList;
            preferb = &ganstarNakedPreferb;
            return true;
        case 8:
            list = &police1DisableList;
            preferb = &police1Preferb;
            return true;
        case 9:
        case 10:
            list = &police2DisableList;
            preferb = &police2Preferb;
            return true;
        case 11:
        case 12:
            list = &normalBlackList;
            preferb = &normalBlackPreferb;
            return true;
        case 13:
            list = &normalWhiteList;
            preferb = &normalWhitePreferb;
            return true;
        case 14:
            list = &normalWomenList;
            preferb = &normalWomenPreferb;
            return true;
        case 15:
            list = &normalWhite2List;
            preferb = &normalWhite2Preferb;
            return true;
        case 16:
            list = &normalWomen2List;
            preferb = &normalWomen2Preferb;
            return true;
        default:
            return false;
    }
}

// Takes from the front while RecycleAI files at the back, so the body that has been free longest
// goes out first. made is true only for a newly spawned body. The body leaves the free list here,
// so a caller that gets one must enter it in enableAIList or it can no longer be recycled.
AIController* NPCPoolController::Take(List& list, const eng::Ref<eng::Template>& preferb, bool& made) {
    made = false;
    while (!list.empty()) {
        AIController* ai = list.front().get();
        list.erase(list.begin());
        // A reference that has become empty is dropped from the list and the search goes on with
        // the next.
        if (ai) return ai;
    }
    if (!preferb) {
        eng::Log::once("NPCPoolController.template",
                       "NPCPoolController: a person template is missing; no spawn");
        return nullptr;
    }
    eng::Node* n = eng::spawn(preferb, node());
    if (!n) return nullptr;
    AIController* ai = n->find<AIController>();
    if (!ai) {
        eng::Log::once("NPCPoolController.brain", "NPCPoolController: a person template has no AIController");
        // The copy is already in the world at this point, so it has to be removed or each failed
        // call would leave one behind.
        world().destroyLater(n);
        return nullptr;
    }
    made = true;
    return ai;
}

bool NPCPoolController::CheckEmpty(eng::vec3 pos) const {
    // Both sides are squared, so the clear radius is the root of 30, about 5.5 units. Empty
    // references are skipped.
    for (const auto& r : enableAIList)
        if (const AIController* ai = r.get(); ai && eng::sqrLength(ai->node()->pos() - pos) < 30.f)
            return false;
    return true;
}

namespace {
// Clamps the level to the table instead of failing: with three entries, level 7 reads the last one
// and level -1 the first. Only an empty table gives 0.
template <class T>
T AtLevel(const std::vector<T>& v, int l, const char* name) {
    if (v.empty()) {
        eng::Log::once(std::string("NPCPoolController.") + name,
                       std::string("NPCPoolController: ") + name + " is empty; 0 is used");
        return T{};
    }
    return v[static_cast<size_t>(std::clamp(l, 0, static_cast<int>(v.size()) - 1))];
}
}  // namespace

void NPCPoolController::GetNPC(RoadPointNew* curPoint, RoadPointNew* prePoint, eng::vec3 pos) {
    List* list = &normalWhiteList;
    eng::Ref<eng::Template>* preferb = &normalWhitePreferb;
    switch (normalNPCRandomNum) {
        case 1:
            list = &normalWomenList;
            preferb = &normalWomenPreferb;
            break;
        case 2:
            list = &normalWhite2List;
            preferb = &normalWhite2Preferb;
            break;
        case 3:
            list = &normalWomen2List;
            preferb = &normalWomen2Preferb;
            break;
        default:
            break;
    }
    // The rotation moves on before the spot is checked, so a blocked spot or a missing template
    // still uses up a turn. After 3 it returns to 0.
    normalNPCRandomNum = (normalNPCRandomNum + 1) % 4;
    // This has to come before Take, which removes the body from its free list; returning after
    // that would lose the body.
    if (!CheckEmpty(pos)) return;
    bool made = false;
    AIController* ai = Take(*list, *preferb, made);
    if (!ai) return;
    enableAIList.push_back(ai);
    tempAI = ai;
    const int l = GlobalInf::gameLevel;
    if (HealthController* h = ai->healthCtl.get())
        h->maxHealthVal = static_cast<float>(AtLevel(normalAIHealthVal, l, "normalAIHealthVal"));
    ai->fallingMoneyVal = AtLevel(normalAIFallingMoney, l, "normalAIFallingMoney");
    ai->npcLevel = l;
    ai->fallingBulletRate = normalAIBulletRate;
    // ResetAI comes last so that the health, money and level of the new life are in place when it
    // runs.
    ai->ResetAI(curPoint, prePoint, pos, false, false, false, false);
}

void NPCPoolController::GetNPC(RoadPointNew* curPoint, RoadPointNew* prePoint, eng::vec3 pos, bool attackFlag,
                               NPCTYPE type, int level) {
    const int t = static_cast<int>(type);
    // The range 8 to 10 matches the police cases of ListOf, and RecycleAI uses the same range to
    // lower the count again.
    const bool police = t >= 8 && t <= 10;
    if (police || t == 11 || t == 12) attackFlag = false;
    List* list = nullptr;
    eng::Ref<eng::Template>* preferb = nullptr;
    if (t < 0 || t > 12) {
        list = &ganstarBlackList;
        preferb = &ganstarBlackPreferb;
    } else {
        // The result can be ignored because ListOf has a case for each value from 0 to 12.
        ListOf(t, list, preferb);
    }
    if (!CheckEmpty(pos)) return;
    // The stats are looked up before Take for the same reason as the spot check: with no stats the
    // method can return without having drawn a body.
    const AIInfoList* stats = AIInfoList::instance.get();
    const AIInfo* info = stats ? stats->GetAIInfo(t, level) : nullptr;
    if (!info) {
        eng::Log::once("NPCPoolController.stats",
                       "NPCPoolController: no stats for an attacker; that spawn is skipped");
        return;
    }
    bool made = false;
    AIController* ai = Take(*list, *preferb, made);
    if (!ai) return;
    enableAIList.push_back(ai);
    tempAI = ai;
    if (police) {
        // Counted only once the body is really out, so a failed spawn does not use up a place in
        // the police limit.
        ++policeCount;
        if (made) ++policeNumCount;
    }
    // RecycleAI picks the free list and the ragdoll pool's kind from this field, so it must match
    // the body until the person is returned.
    ai->type = type;
    ai->npcLevel = level;
    tempInfo = info;
    if (HealthController* h = ai->healthCtl.get()) h->maxHealthVal = static_cast<float>(info->health);
    ai->handGunFlag = info->handGunFlag;
    ai->machineGunFlag = info->machineGunFlag;
    if (GunInfoList* guns = GunInfoList::instance.get()) {
        std::shared_ptr<GunsInfo> shared;
        // The hand gun is tested first and wins when a record sets both flags. With neither flag
        // set, or no record found, the person keeps the gunInfo already held.
        if (info->handGunFlag)
            shared = guns->GetGunInfo(1, 0);
        else if (info->machineGunFlag)
            shared = guns->GetGunInfo(0, 0);
        if (shared) ai->gunInfo = shared;
    }
    // The gun records are shared: the stats written last apply to every holder of the record.
    ai->gunInfo->damage = info->attackVal;
    ai->gunInfo->shotInterval = info->fireInterval;
    ai->gunInfo->accuracy = info->accuracy;
    ai->punchedDamageVal = info->attackVal;
    ai->fallingMoneyVal = info->fallingMoney;
    ai->fallingBulletRate = info->bulletRate;
    // The weapon flags are passed from ai, where they were copied from the stats above, so body
    // and reset agree.
    ai->ResetAI(curPoint, prePoint, pos, attackFlag, true, ai->handGunFlag, ai->machineGunFlag);
}

// POLICE1_HG selects the first police group and any other value the second. There is no spot check
// because no position is known yet.
AIController* NPCPoolController::GetPolice(NPCTYPE type) {
    const bool first = type == NPCTYPE::POLICE1_HG;
    bool made = false;
    AIController* ai =
        Take(first ? police1DisableList : police2DisableList, first ? police1Preferb : police2Preferb, made);
    if (!ai) return nullptr;
    if (made) ++policeNumCount;
    ++policeCount;
    // A reused officer may still carry the flag from the last life; since ResetAI is not called
    // here, it is cleared by hand and the health is reset below.
    ai->dieFlag = false;
    enableAIList.push_back(ai);
    if (HealthController* h = ai->healthCtl.get()) h->Reset();
    return ai;
}

// Kinds other than 0, 1 and 5 to 7 get a body of the black gangster group, so a call with 9 does
// too. Stats, position and ai->type are left as they were.
AIController* NPCPoolController::GetAttackAI(NPCTYPE aiType) {
    const int t = static_cast<int>(aiType);
    List* list = &ganstarBlackList;
    eng::Ref<eng::Template>* preferb = &ganstarBlackPreferb;
    if (t == 0 || t == 1) {
        list = &ganstarWhiteList;
        preferb = &ganstarWhitePreferb;
    } else if (t >= 5 && t <= 7) {
        list = &ganstarNakedList;
        preferb = &ganstarNakedPreferb;
    }
    bool made = false;
    AIController* ai = Take(*list, *preferb, made);
    if (!ai) return nullptr;
    enableAIList.push_back(ai);
    return ai;
}

void NPCPoolController::RecycleAI(AIController* ai) {
    if (!ai) return;
    auto it =
        std::find_if(enableAIList.begin(), enableAIList.end(), [&](const auto& r) { return r.get() == ai; });
    if (it == enableAIList.end()) return;  // not out: filing it again would hand it out twice
    enableAIList.erase(it);
    // Raised only after the check above, so a second call for the same person changes nothing.
    ++ai->lifeCount;  // calls timed in the life that ends here do nothing in the next
    ai->alarmFlag = false;
    ai->attackedFlag = false;
    // No speed or spin from this life may stay on the body, and gravity is switched on whatever
    // state the life ended in.
    if (eng::Body* b = ai->node()->find<eng::Body>()) {
        b->setGravity(true);
        b->setVelocity(eng::vec3(0.f));
        b->setAngularVelocityRad(eng::vec3(0.f));
    }
    ai->fightingStateCurPoint = nullptr;
    ai->fightModeStandFlag = false;
    // The per-life record of the player's attacks and the survival path go too.
    ai->onlyPunchFlag = ai->onlyHandGunFlag = ai->onlyMachineGunFlag = false;
    ai->runStateCurPoint = nullptr;
    // The flag is saved before it is cleared because the police branch further down still needs
    // it.
    const bool carried = ai->carryPoliceCarCountFlag;
    ai->carryPoliceCarCountFlag = false;
    if (eng::Node* rag = ai->ragDollObj.get()) {
        // This needs ai->type as it was during the life, so the type must not be changed before
        // the ragdoll is returned.
        if (RagDollPool* rags = RagDollPool::instance.get()) rags->RecycleNpcRagdoll(rag, ai->type);
        ai->ragDollObj = nullptr;
    }
    if (ai->attackLabelFlag) {
        ai->attackLabelFlag = false;
        if (AttackAILabelPool* labels = AttackAILabelPool::instance.get()) labels->RemoveAttackAI(ai->node());
    }
    const int t = static_cast<int>(ai->type);
    List* list = nullptr;
    eng::Ref<eng::Template>* preferb = nullptr;
    if (ListOf(t, list, preferb)) {
        // Filed at the back, behind the bodies that became free earlier.
        list->push_back(ai);
    } else {
        eng::Log::once("NPCPoolController.kind",
                       "NPCPoolController: a person of an unknown kind joins no list");
    }
    if (t >= 8 && t <= 10) {
        policeCount = std::max(0, policeCount - 1);
        // Only an officer who left a police car holds a place in the police car count.
        if (carried)
            if (AICarPoolController* cars = AICarPoolController::instance.get()) {
                // Both counts stop at 0, so an uneven number of returns cannot push them negative
                // and raise the number of police allowed.
                cars->policeCarCount = std::max(0, cars->policeCarCount - 1);
                // The display is asked to check again only when no place in the car count is left.
                if (cars->policeCarCount <= 0)
                    if (GameUIController* ui = GameUIController::instance.get()) ui->CheckPoliceLevel();
            }
    }
    // Also reached by a person of an unknown kind, who is then in no list but still switched off.
    ai->node()->setActiveTree(false);
}

}  // namespace city
