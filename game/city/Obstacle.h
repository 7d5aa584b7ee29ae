#pragma once
// A set of objects that shift one fixed position further every flashTime seconds.
#include <vector>

#include "engine/core/Comp.h"
#include "engine/core/Node.h"
#include "engine/math/Types.h"

namespace city {

class Obstacle : public eng::Comp {
    ENG_COMP(Obstacle, eng::Comp)
  public:
    std::vector<eng::Ref<eng::Node>> obj;
    std::vector<eng::vec3> pos;  ///< local positions, at least as many as obj
    float timeCount = 0.f;
    float flashTime = 1.f;  ///< seconds between moves
    int index = 0;          ///< the current offset

    static void reflect(eng::Reflect<Obstacle>& r);
    void onFrame() override;
};

}  // namespace city
