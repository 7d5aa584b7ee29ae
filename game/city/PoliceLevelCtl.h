#pragma once
// The wanted level. Offences raise a static score; every 3 s while the score is positive the level (0 to
// 3 stars) is re-evaluated, the HUD told of a change and police sent within the level's allowances. After a
// quiet period the score decays unless an officer is near. Missions freeze the level at 0.
#include <string>
#include <vector>

#include "engine/core/Comp.h"

namespace city {

class PoliceLevelCtl : public eng::Comp {
    ENG_COMP(PoliceLevelCtl, eng::Comp)
  public:
    static inline eng::Ref<PoliceLevelCtl> instance;
    static inline int score = 0;
    static inline int level = 0;
    static inline int preLevel = 0;
    std::vector<int> levelScorce;  ///< the level is the highest l in 1..3 with score > levelScorce[l]
    std::vector<int> policeCarNum;
    std::vector<int> policeNum;
    std::vector<int> policeLevel;
    std::vector<float> safeDis;  ///< squared: no decay while an officer is this close
    std::vector<int> reduceScorce;
    std::vector<int> police1Rate;
    std::vector<int> police2HGRate;
    int attackPerson = 0, killPerson = 0, attackPolice = 0, killPolice = 0, robCar = 0, robPoliceCar = 0,
        scratchPerson = 0, crashPerson = 0, scratchPolice = 0, crashPolice = 0, scratchCar = 0, crashCar = 0,
        scratchPoliceCar = 0, crashPoliceCar = 0;
    float countTime = 0.f;
    float coutPoliceTime = 0.f;
    float reduceInterval = 1.f;
    float policeAlarmDis = 0.f;  ///< unread
    bool policeChaseFlag = false;
    float startReduseTime = 5.f;
    float countStartReduceTime = 0.f;

    /// Re-evaluates the level (every 3 s).
    void CountPoliceLevel();
    /// Tells the HUD the level changed.
    void LevelChange();
    /// Asks free roam for police within the level's allowances.
    void CheckPoliceCar();
    /// Score and level 0; preLevel stays and the HUD is not told.
    static void ResetPoliceLevel();

    static void AttackPerson();
    static void KillPerson();
    static void AttackPolice();
    static void KillPolice();
    static void RobCar();
    static void RobPoliceCar();
    static void ScratchPerson();
    static void CrashPerson();
    static void ScratchPolice();
    static void CrashPolice();
    static void ScratchCar();
    static void CrashCar();
    static void ScratchPoliceCar();
    static void CrashPoliceCar();

    /// The per-level entries; a missing one reads 0 (logged once).
    int PoliceCarNum(int l) const { return At(policeCarNum, l, "policeCarNum"); }
    int PoliceNum(int l) const { return At(policeNum, l, "policeNum"); }

    static void reflect(eng::Reflect<PoliceLevelCtl>& r);
    void onCreate() override;
    void onDestroyed() override;
    void onFrame() override;

  private:
    static void Offence(int PoliceLevelCtl::*points);
    template <class T>
    static T At(const std::vector<T>& v, int l, const char* name);
};

}  // namespace city
