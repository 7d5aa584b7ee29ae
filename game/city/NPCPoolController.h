#pragma once
// The pool of persons on foot. A get takes the first free person of the kind's list or a new copy of the
// kind's template; a recycle deactivates and files it again. It picks the list by kind, sets the stats and
// keeps the police count the wanted level reads.
#include <vector>

#include "engine/core/Comp.h"
#include "engine/core/Ref.h"
#include "engine/math/Types.h"
#include "engine/scene/Template.h"
#include "game/foundation/GameEnums.h"

namespace city {

class AIController;
class RoadPointNew;
struct AIInfo;

class NPCPoolController : public eng::Comp {
    ENG_COMP(NPCPoolController, eng::Comp)
  public:
    using List = std::vector<eng::Ref<AIController>>;
    static inline eng::Ref<NPCPoolController> instance;
    List enableAIList;   ///< every person out
    List disableAIList;  ///< unused while playing
    List normalWhiteList, normalWomenList, normalBlackList, ganstarWhiteList, ganstarBlackList,
        ganstarNakedList, normalWhite2List, normalWomen2List, police1DisableList, police2DisableList;
    eng::Ref<eng::Template> normalWhitePreferb, normalWomenPreferb, normalBlackPreferb, ganstarWhitePreferb,
        ganstarBlackPreferb, ganstarNakedPreferb, police1Preferb, police2Preferb, normalWhite2Preferb,
        normalWomen2Preferb;
    eng::Ref<AIController> tempAI;
    float NPCRecycleDIstance = 0.f;         ///< squared radius of accepted pedestrian spots
    int policeCount = 0;                    ///< police persons out; never below 0
    int policeNumCount = 1;                 ///< unread
    std::vector<int> normalAIHealthVal;     ///< by city level
    std::vector<int> normalAIFallingMoney;  ///< by city level
    float normalAIBulletRate = 0.f;
    int normalNPCRandomNum = 0;  ///< place 0-3 in the pedestrian rotation
    const AIInfo* tempInfo = nullptr;

    /// The next ordinary pedestrian of the rotation at pos, heading for curPoint.
    void GetNPC(RoadPointNew* curPoint, RoadPointNew* prePoint, eng::vec3 pos);
    /// A person of the given kind and level at pos (police and ordinary black persons never attack).
    void GetNPC(RoadPointNew* curPoint, RoadPointNew* prePoint, eng::vec3 pos, bool attackFlag, NPCTYPE type,
                int level);
    /// A police officer for a police car, neither placed nor activated.
    AIController* GetPolice(NPCTYPE type);
    /// A gangster body for the caller to configure.
    AIController* GetAttackAI(NPCTYPE aiType);
    /// Takes a person back: per-life fields cleared, ragdoll and marker returned, filed by kind.
    void RecycleAI(AIController* ai);
    /// True when no person out stands within squared distance 30 of pos.
    bool CheckEmpty(eng::vec3 pos) const;
    /// The free list and template of a kind, or false for a kind outside the table.
    bool ListOf(int type, List*& list, eng::Ref<eng::Template>*& preferb);

    static void reflect(eng::Reflect<NPCPoolController>& r);
    void onCreate() override;
    void onDestroyed() override;

  private:
    AIController* Take(List& list, const eng::Ref<eng::Template>& preferb, bool& made);
};

}  // namespace city
