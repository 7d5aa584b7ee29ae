#pragma once
// Link distances, the crossing axis flag and the three-way flag of the converted network.
#include "engine/core/Comp.h"
#include "engine/core/Ref.h"
#include "game/city/roadInfoListNew.h"

namespace city {

class NewEditPointDistance : public eng::Comp {
    ENG_COMP(NewEditPointDistance, eng::Comp)
  public:
    eng::Ref<roadInfoListNew> roadList;
    bool runFlag = false;
    bool runFlag2 = false;
    bool runFlag3 = false;
    bool labeledFlag = false;
    bool drawFlag = false;  ///< unread

    /// Every slot's straight distance to its point (0 for an empty slot).
    void AddDistance();
    /// Marks one axis of each crossing with nsDirectionFlag: the two arms facing each other share it, the
    /// crossing arms do not (at a T, the through road carries one phase and the stem the other).
    void SetCrossInfo();
    /// Sets threeCrossFlag on crossing ends with an empty slot.
    void SetThreeCross();
    void CheckThree(RoadPointNew& p);

    void onFrame() override;
    static void reflect(eng::Reflect<NewEditPointDistance>& r);

  private:
    bool markedNeighbour(const RoadPointNew& p);
};

}  // namespace city
