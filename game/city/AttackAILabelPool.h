#pragma once
// The map markers that follow hostile persons and police cars. Markers are interchangeable: marker i
// follows target i.
#include <vector>

#include "engine/core/Comp.h"
#include "engine/core/Node.h"
#include "engine/math/Types.h"
#include "engine/scene/Template.h"

namespace eng {
class Shading;
}

namespace city {

class AttackAILabelPool : public eng::Comp {
    ENG_COMP(AttackAILabelPool, eng::Comp)
  public:
    static inline eng::Ref<AttackAILabelPool> instance;
    std::vector<eng::Ref<eng::Node>> enableList;
    std::vector<eng::Ref<eng::Node>> disableList;
    std::vector<eng::Ref<eng::Node>> targetPos;  ///< the followed objects
    eng::Ref<eng::Template> sourceObj;
    eng::Ref<eng::Node> parentRoot;
    eng::Ref<eng::Node> tempObj;
    eng::Ref<eng::Shading> picMat;  ///< shared by every new marker's mesh

    /// Follows obj with a marker (once).
    void AddAttackAI(eng::Node* obj);
    /// Stops following obj; the first marker goes back to the free list.
    void RemoveAttackAI(eng::Node* obj);
    /// The map-local position of a city point.
    eng::vec3 ChangToMapLocalPos(eng::vec3 pos) const;

    static void reflect(eng::Reflect<AttackAILabelPool>& r);
    void onCreate() override;
    void onDestroyed() override;
    void onFrame() override;
};

}  // namespace city
