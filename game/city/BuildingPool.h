#pragma once
// The pool of one building or item kind. Objects are made on demand, never destroyed, and handed out active.
#include <vector>

#include "engine/core/Comp.h"
#include "engine/core/Node.h"

namespace city {

class BuildingPool : public eng::Comp {
    ENG_COMP(BuildingPool, eng::Comp)
  public:
    std::vector<eng::Ref<eng::Node>> enableList;   ///< objects handed out
    std::vector<eng::Ref<eng::Node>> disableList;  ///< free objects
    eng::Ref<eng::Node> sourceObj;  ///< the object new ones are copied from (kept inactive under the pool)
    int index = 0;                  ///< the kind's number; new objects are named with it
    eng::Ref<eng::Node> tempObj;    ///< the object of the last GetObj

    /// A free object (the first one, or a new one under the pool), active; none without a template.
    eng::Node* GetObj();
    /// Deactivates obj; it is kept only when this pool handed it out.
    void RecycleObj(eng::Node* obj);
    /// Handed out plus free: every object this pool made and still holds.
    size_t MadeCount() const { return enableList.size() + disableList.size(); }

    static void reflect(eng::Reflect<BuildingPool>& r);
};

}  // namespace city
