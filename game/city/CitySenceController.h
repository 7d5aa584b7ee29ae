#pragma once
// Free roam: keeps the city populated round the player. Each frame it decides whether a pedestrian batch
// and a traffic batch are due, computes a batch's spots at once into a queue, and releases one queued
// spawn per queue every 11th frame. It also offers the pre-aimed target, handles taps and spreads alarms,
// and places the police cars the wanted level asks for.
#include <vector>

#include "engine/core/Layers.h"
#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "engine/math/Types.h"
#include "engine/physics/RayHit.h"
#include "game/city/GameModeController.h"
#include "game/city/GenPosInfo.h"

namespace eng {
class TapListener;
}

namespace city {

class VirtualMapController;
class PlayerController;
class AIController;
class PoliceCar;

class CitySenceController : public GameModeController {
    ENG_COMP(CitySenceController, GameModeController)
  public:
    CitySenceController() { mode = GAMEMODE::NORMAL; }

    static inline eng::Ref<CitySenceController> instance;
    eng::Ref<VirtualMapController> virtualMapController;
    eng::Ref<PlayerController> playerCtl;
    eng::vec3 playerPrePos{0.f};
    float npcProduceTime = 5.f;
    float countProduceTime = 0.f;
    float npcProduceDistance = 40.f;
    float npcProduceDistanceInCar = 60.f;
    float flashNPCDifSqrDistance = 400.f;
    float flashNPCDifSqrDistanceInCar = 1600.f;
    eng::vec3 playerPreCarPos{0.f};
    float carProduceTime = 3.f;
    float countCarProduceTime = 0.f;
    float carProcuceDistance = 80.f;
    float carProcuceDistanceInCar = 120.f;
    float flashCarDifSqrDistance = 1600.f;
    float flashCarDifSqrDistanceInCar = 3600.f;
    float sideWalkMinDis = 8.f;   ///< unread
    float sideWalkMaxDis = 10.f;  ///< unread
    int policeCarPercent = 0;     ///< unread
    int policePercent = 0;        ///< unread
    eng::Ref<eng::TapListener> clickAreaListener;
    eng::RayHit hitRay;
    eng::LayerMask hitLayer;
    float intervalExecuteTime = 0.5f;
    float intervalCount = 0.f;
    int POLICELEVEL = 5;
    bool genPoliceFlag = false;
    float genPoliceNum = 0.f;
    float alarmSqrDis = 400.f;
    std::vector<GenPosInfo> carProduceList;
    std::vector<GenPosInfo> npcProduceList;
    bool normalSenceDieFlag = true;  ///< the next reset puts the player at the last mission's exit
    bool flag = false;               ///< unread
    int ttt = 0;                     ///< frames since the last traffic release or batch
    float alarmInterval = 0.f;
    eng::RayHit hitInfo;
    int yyy = 0;     ///< frames since the last pedestrian release or batch
    int range = 70;  ///< percent chance that a valid pedestrian spot is used
    float attackAIRandomNum = 0.f;
    NPCTYPE tempType = NPCTYPE::GANSTARWHITE_PUNCH;
    int tempLevel = 0;
    bool genAttackAIFlag = false;
    bool genAttackAIInLeftFlag = false;
    eng::Ref<PoliceCar> pol;  ///< unread

    void MyUpdate() override;
    void Reset(int index) override;
    void Exit() override;
    /// After the death page's confirm: the next reset puts the player back at the last exit point.
    void OnPlayerDie();
    /// Queues a pedestrian batch at road distance genDis.
    void GenerateNpc(float genDis);
    /// Queues a traffic batch at road distance genDis.
    void GenerateCar(float genDis);
    /// Empties both queues and takes back every AI vehicle, person, gun and pick-up.
    void ClearAI();

    /// Chasing police cars at spots genDis away, within the wanted level's allowance (player on foot).
    void GeneratePolice(float genDis);
    /// Police cars at spots ahead of the driving player, within the allowance.
    void GenerateBlockPoliceCar(float genDis);
    /// True when no AI vehicle stands within 10 units of pos.
    bool CheckCarEmpty(eng::vec3 pos) const;
    /// True when a police officer out is within squared distance sqrDis of pos.
    static bool CheckPoliceAside(eng::vec3 pos, float sqrDis);

    /// The nearest person on screen with a clear line to the player, or null.
    AIController* GetPreFireTarget();
    /// A tap on the game screen: may set the fire target and start aiming.
    void OnClickArea(eng::Node* obj);
    /// A double tap: may clear the fire target, the punch combo or the aim.
    void OnDoubleClickArea(eng::Node* obj);
    /// Alarms the persons near the player, at most once a second.
    void AlarmNPC();
    /// Alarms every police officer out that is not already in its gun state.
    void AlarmPolice();
    /// True when no person out stands within squared distance 30 of pos.
    bool CheckEmpty(eng::vec3 pos) const;

    static void reflect(eng::Reflect<CitySenceController>& r);
    void onCreate() override;
    /// Binds the HUD's camera drag area too: it lies over the tap area, so a tap there targets as well.
    void onStart() override;
    void onDestroyed() override;

    /// The on-screen test of a person (its renderer seen in the last frame). Tests replace it.
    static inline bool (*isOnScreen)(const AIController& ai) = nullptr;

  private:
    PlayerController* Player() const;
    bool SmallPhone() const;
    bool AttackerRoll();
    bool CandidateValid(eng::vec3 p, eng::Node* player, float recycleSqr);
    void Queue(eng::vec3 p, RoadPointNew* a, RoadPointNew* b, bool attacker);
};

}  // namespace city
