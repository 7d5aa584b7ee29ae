#pragma once
// A trigger sensor that keeps the objects inside it and the nearest of them to its NPC.
#include <vector>

#include "engine/core/Node.h"
#include "game/ai/DetectRoot.h"

namespace city {

class AIDetect : public DetectRoot {
    ENG_COMP(AIDetect, DetectRoot)
  public:
    eng::Ref<eng::Node> nearestObs;  ///< the nearest object inside
    eng::Ref<eng::Node> AI;          ///< the NPC the distances are measured from
    std::vector<eng::Ref<eng::Node>> objList;
    /// An object came in / went out (the trigger events call these).
    void Enter(eng::Node* obj);
    void Leave(eng::Node* obj);
    void RemoveDisappearObj(eng::Node* obj) override;
    static void reflect(eng::Reflect<AIDetect>& r);
    void onFrame() override;
    void onTriggerBegin(const eng::TriggerHit& h) override;
    void onTriggerEnd(const eng::TriggerHit& h) override;

  private:
    static bool Ignored(const eng::Node* obj);
    float SqrDis(const eng::Node* obj) const;
    void FindNearest();
    int count_ = 0;
};

}  // namespace city
