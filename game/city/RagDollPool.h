#pragma once
// The ragdolls of dead persons, by group. Only on phones that are not small. A group whose list is empty
// and whose count is above 9 gives none.
#include <vector>

#include "engine/core/Comp.h"
#include "engine/core/Node.h"
#include "engine/scene/Template.h"
#include "game/foundation/GameEnums.h"

namespace city {

class RagDollPool : public eng::Comp {
    ENG_COMP(RagDollPool, eng::Comp)
  public:
    using List = std::vector<eng::Ref<eng::Node>>;
    static inline eng::Ref<RagDollPool> instance;
    List ganstarBlackRagdoll, ganstarWhiteRagdoll, ganstarNakedRagdoll, normalWhiteRagdoll,
        normalBlackRagdoll, normalWomenRagdoll, police1RagdollList, police2RagdollList, normalWhite2Ragdoll,
        normalWomen2Ragdoll;
    eng::Ref<eng::Node> temp;
    int ganstarBlackCount = 1, ganstarWhiteCount = 1, ganstarNakedCount = 1, normalWomenCount = 1,
        normalWhiteCount = 1, normalBlackCount = 1, police1NumCount = 1, police2NumCount = 1,
        normalWhite2Count = 1, normalWomen2Count = 1;
    eng::Ref<eng::Template> ganstarBlackPreferb, ganstarNakedPreferb, ganstarWhitePreferb, normalBlackPreferb,
        normalWhitePreferb, normalWomenPreferb, police1Preferb, police2Preferb, normalWhite2Preferb,
        normalWomen2Preferb;

    /// A ragdoll of the kind's group: the first free one, none when the list is empty and the group's count
    /// is above 9, else a new inactive unparented copy.
    eng::Node* GetNpcRagdoll(NPCTYPE type);
    eng::Node* GetRightNpcRagdoll(List& list, int countNum, const eng::Ref<eng::Template>& preferb);
    /// Files a ragdoll back under the pool (a kind outside the table does nothing).
    void RecycleNpcRagdoll(eng::Node* obj, NPCTYPE type);
    void RecycleRightNpcRagdoll(List& list, eng::Node* obj);

    static void reflect(eng::Reflect<RagDollPool>& r);
    void onCreate() override;
    void onDestroyed() override;

  private:
    bool Group(int type, List*& list, int*& count, eng::Ref<eng::Template>*& preferb);
};

}  // namespace city
