#pragma once
// The three materials of one building or item kind: fading in, fading out and normal.
#include "engine/core/Fields.h"
#include "engine/render/Shading.h"

namespace city {

class BuildingMatInfo {
  public:
    eng::Ref<eng::Shading> appearMat;
    eng::Ref<eng::Shading> disappearMat;
    eng::Ref<eng::Shading> targetMat;

    static void reflect(eng::Reflect<BuildingMatInfo>& r) {
        r.field("appearMat", &BuildingMatInfo::appearMat)
            .field("disappearMat", &BuildingMatInfo::disappearMat)
            .field("targetMat", &BuildingMatInfo::targetMat);
    }
};

}  // namespace city
