#pragma once
// A group of NPCs raised together by a local alarm, and the nearest visible living one of them.
#include <vector>

#include "engine/core/Comp.h"
#include "engine/core/Ref.h"
#include "engine/math/Types.h"

namespace city {

class AIController;

class AIManage : public eng::Comp {
    ENG_COMP(AIManage, eng::Comp)
  public:
    std::vector<eng::Ref<AIController>> ai;
    float nearestDis = 0.f;
    int index = 0;
    /// Alarms every listed NPC within squared distance 50 of pos (pos itself excluded).
    void OnAlarm(eng::vec3 pos);
    /// The nearest listed NPC that is on screen and alive, or none.
    AIController* GetNearestNPC(eng::vec3 pos);
    static void reflect(eng::Reflect<AIManage>& r);
    void onCreate() override;
};

}  // namespace city
