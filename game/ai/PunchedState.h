#pragma once
// Taking a punch: the third clip of the list on the upper body, the NPC turning to its attacker.
#include "engine/core/Node.h"
#include "game/ai/STATEInstance.h"

namespace city {

class PunchedState : public STATEInstance {
  public:
    /// The clip used: the list's third (the bake insists on three; a shorter list uses its last).
    static constexpr int kClip = 2;
    eng::Ref<eng::Node> target;  ///< the attacker, written by the punch reaction
    void MyEnter() override;
    void MyUpdate() override;
    bool punchedFlag() const { return punchedFlag_; }
    static void reflect(eng::Reflect<PunchedState>& r) { reflectBase(r); }

  private:
    bool punchedFlag_ = false;
};

}  // namespace city
