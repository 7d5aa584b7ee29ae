#pragma once
// The secret collectables of the three collections, pooled by collection.
#include <vector>

#include "engine/core/Comp.h"
#include "engine/scene/Template.h"
#include "game/foundation/GameEnums.h"

namespace city {

class CollectingObject;

class CollectingObjPool : public eng::Comp {
    ENG_COMP(CollectingObjPool, eng::Comp)
  public:
    using List = std::vector<eng::Ref<CollectingObject>>;
    static inline eng::Ref<CollectingObjPool> instance;
    List collectingCarList, collectingHandGunList, collectingMachineGunList;  ///< free objects
    eng::Ref<CollectingObject> temp;
    eng::Ref<eng::Template> collectingCarPreferb, collectingHandGunPreferb, collectingMachineGunPreferb;

    /// A free or new collectable of the collection, inactive until placed; none for another type.
    CollectingObject* GetCollectingObj(COLLECTTYPE type);
    /// Takes one back (inactive, under the pool); another type is ignored.
    void RecycleCollectingObj(CollectingObject* obj, COLLECTTYPE type);
    CollectingObject* GetRightCollectingObj(List& collectingObjList, const eng::Ref<eng::Template>& preferb);
    void RecycleRightCollectingObj(List& collectingObjList, CollectingObject* obj);

    static void reflect(eng::Reflect<CollectingObjPool>& r);
    void onCreate() override;
    void onDestroyed() override;

  private:
    bool Group(COLLECTTYPE type, List*& list, eng::Ref<eng::Template>*& preferb);
};

}  // namespace city
