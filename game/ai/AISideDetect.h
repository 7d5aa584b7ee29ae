#pragma once
// A trigger sensor that counts what is inside it (trigger objects aside). The count never goes below 0 and
// only objects it counted lower it.
#include <vector>

#include "engine/core/Node.h"
#include "game/ai/DetectRoot.h"

namespace city {

class AISideDetect : public DetectRoot {
    ENG_COMP(AISideDetect, DetectRoot)
  public:
    int count = 0;  ///< objects inside
    void Enter(eng::Node* obj);
    void Leave(eng::Node* obj);
    void RemoveDisappearObj(eng::Node* obj) override;
    static void reflect(eng::Reflect<AISideDetect>& r);
    void onTriggerBegin(const eng::TriggerHit& h) override;
    void onTriggerEnd(const eng::TriggerHit& h) override;

  private:
    bool Forget(eng::Node* obj);
    std::vector<const eng::Node*> inside_;
};

}  // namespace city
