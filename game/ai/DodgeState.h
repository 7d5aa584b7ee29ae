#pragma once
// Jumping aside from a car: a dive clip to the side away from the car's line, a short move, facing the car.
#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "engine/math/Types.h"
#include "game/ai/STATEInstance.h"

namespace city {

class DodgeState : public STATEInstance {
  public:
    eng::Ref<eng::Node> carPos;  ///< the car dodged, written by the caller before the switch
    std::vector<std::string> dodgeLeft, dodgeRight;
    eng::vec3 runDirection{0.f};
    float waitTime = 0.1f;
    float moveTime = 0.6f;
    float moveSpeed = 4.f;
    float endTime = 1.f;  ///< the brain leaves the dodge this long after entry
    float timeCount = 0.f;
    void MyEnter() override;
    void MyUpdate() override;
    /// The dive clip chosen at the last entry.
    const std::string& chosenClip() const { return chosen_; }
    static void reflect(eng::Reflect<DodgeState>& r) {
        reflectBase(r);
        r.field("dodgeLeft", &DodgeState::dodgeLeft)
            .field("dodgeRight", &DodgeState::dodgeRight)
            .field("waitTime", &DodgeState::waitTime)
            .field("moveTime", &DodgeState::moveTime)
            .field("moveSpeed", &DodgeState::moveSpeed)
            .field("endTime", &DodgeState::endTime);
    }

  private:
    eng::vec3 forwardTarget_{0.f, 0.f, 1.f};
    std::string chosen_;
};

}  // namespace city
