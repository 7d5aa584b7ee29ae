#pragma once
// A pool of NPC guns. A new copy is named with a running number; guns are handed out inactive.
#include <vector>

#include "engine/core/Comp.h"
#include "engine/core/Node.h"
#include "engine/scene/Template.h"

namespace city {

class GunCtl;

class GunPool : public eng::Comp {
    ENG_COMP(GunPool, eng::Comp)
  public:
    std::vector<eng::Ref<GunCtl>> enableList;
    std::vector<eng::Ref<GunCtl>> disableList;
    eng::Ref<eng::Template> souce;
    eng::Ref<GunCtl> tempGun;
    eng::Ref<eng::Node> tempObj;
    int index = 0;

    /// The first free gun, or a new copy named with the running number; not activated.
    GunCtl* GetGun();
    /// Deactivates the gun and files it as free.
    void Recycle(GunCtl* gun);

    static void reflect(eng::Reflect<GunPool>& r);
};

}  // namespace city
