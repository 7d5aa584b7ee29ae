#pragma once
// Boxing: punches in alternation within 1 m, a boxing walk up to about 2.2 m, a boxing run beyond along
// the steering the brain's check writes.
#include <string>

#include "engine/math/Types.h"
#include "game/ai/STATEInstance.h"

namespace city {

class FightReadyState : public STATEInstance {
  public:
    std::string leftPunchClip, rightPunchClip, boxingWalkClip, boxingRunClip;
    float boxingWalkSpeed = 1.5f;
    float boxingRunSpeed = 4.5f;
    float leftInterval = 0.8f;   ///< seconds before a right punch (the first after entry)
    float rightInterval = 0.9f;  ///< seconds before a left punch
    float countTime = 0.f;       ///< seconds since the last punch
    bool walkFlag = false;
    bool runFlag = false;
    float hitRate = 6.f;           ///< punches landed out of ten
    eng::vec3 moveDirection{0.f};  ///< written by the brain's check
    void MyEnter() override;
    void MyUpdate() override;
    void MyExit() override;
    static void reflect(eng::Reflect<FightReadyState>& r) {
        reflectBase(r);
        r.field("leftPunchClip", &FightReadyState::leftPunchClip)
            .field("rightPunchClip", &FightReadyState::rightPunchClip)
            .field("boxingWalkClip", &FightReadyState::boxingWalkClip)
            .field("boxingRunClip", &FightReadyState::boxingRunClip)
            .field("boxingWalkSpeed", &FightReadyState::boxingWalkSpeed)
            .field("boxingRunSpeed", &FightReadyState::boxingRunSpeed)
            .field("leftInterval", &FightReadyState::leftInterval)
            .field("rightInterval", &FightReadyState::rightInterval)
            .field("hitRate", &FightReadyState::hitRate);
    }

  private:
    /// The thrown punch's clip has passed its middle (a punch without clips resolves at once).
    bool PunchHalfway() const;
    bool leftFightFlag_ = false;
    bool fightFlag_ = false;
};

}  // namespace city
