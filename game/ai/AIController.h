#pragma once
// The brain of one person on foot. So far: the fields the pools, the spawners and the targeting read and
// write, the placing of ResetAI and the alarm; the state machine itself comes with the AI.
#include <array>
#include <memory>
#include <vector>

#include "engine/core/Comp.h"
#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "engine/math/Types.h"
#include "game/ai/HandGunState.h"
#include "game/ai/MachineGunState.h"
#include "game/ai/STATEInstance.h"
#include "game/foundation/GameEnums.h"
#include "game/foundation/Records.h"

namespace eng {
class Body;
}

namespace city {

class HealthController;
class PlayerController;
class RoadPointNew;
class RoadPointInfo;

class AIController : public eng::Comp {
    ENG_COMP(AIController, eng::Comp)
  public:
    AIController();

    bool policeFlag = false;
    bool handGunFlag = false;
    bool machineGunFlag = false;
    bool fightBackFlag = false;
    NPCTYPE type = NPCTYPE::NORMALWHITE;
    int npcLevel = 0;
    STATEInstance* curState = nullptr;  ///< never null once constructed
    STATEInstance* preState = nullptr;
    MachineGunState machineGunState;
    HandGunState handGunState;
    eng::Ref<eng::Node> fireTarget;  ///< the aim point on the person
    float punchedDamageVal = 0.f;    ///< damage of its punches on the player
    eng::Ref<HealthController> healthCtl;
    bool runFlag = false;
    bool dieFlag = false;
    eng::vec3 moveTarget{0.f};
    eng::Ref<eng::Node> visableRander;  ///< its renderer tells whether the person is on screen
    eng::Ref<eng::Node> ragDollObj;
    std::vector<eng::Ref<eng::Node>> ornaments;
    bool appearFlag = false;
    float appearCount = 0.f;
    bool alarmFlag = false;
    bool attackedFlag = false;
    bool attackLabelFlag = false;
    int fallingMoneyVal = 0;
    float fallingBulletRate = 0.f;
    std::shared_ptr<GunsInfo> gunInfo;  ///< own record, or a shared one from GunInfoList
    eng::Ref<RoadPointInfo> fightingStateCurPoint;
    eng::Ref<RoadPointInfo> runStateCurPoint;
    RoadPointNew* curRoadPoint = nullptr;
    RoadPointNew* preRoadPoint = nullptr;
    bool standFlag = false;
    bool fightModeStandFlag = false;
    bool attackAIFlag = false;
    bool attackFlag = false;  ///< a hostile kind by its template
    bool chasingStartFlag = false;
    eng::vec3 preNormal{0.f, 0.f, 1.f};
    bool onlyPunchFlag = false;
    bool onlyHandGunFlag = false;
    bool onlyMachineGunFlag = false;
    /// This officer left a police car and carries that car's place in the police car count.
    bool carryPoliceCarCountFlag = false;

    /// Switches to the state numbered s (an AISTATE).
    void ChangeState(int s);
    /// Places the person on a sidewalk: activates it at pos facing cPoint, walking (2 in 3) or idle, full
    /// health, alive, heading for cPoint from pPoint, guns hidden, fading in.
    void ResetAI(RoadPointNew* cPoint, RoadPointNew* pPoint, eng::vec3 pos, bool atFlag, bool fightBFlag,
                 bool handGun, bool machineGun);
    /// Reacts to an alarm near the player.
    void OnAlarm();
    /// A punch of the player landed.
    void OnPunched(PlayerController* player, float damageVal);
    /// A bullet of the player landed.
    void OnShotted(PlayerController* player, float damageVal);
    int punchedTimes = 0;  ///< landed punches, kept until the reactions are built
    int shottedTimes = 0;  ///< landed bullets, kept until the reactions are built
    float lastHitDamage = 0.f;
    /// The state the gun flags give: HANDGUN, else MACHINEGUN, else FIGHTREADY.
    AISTATE GunChoice() const;

    static void reflect(eng::Reflect<AIController>& r);
    void onCreate() override;

  private:
    void ResetAppear();
    std::array<STATEInstance, 14> states_;
};

}  // namespace city
