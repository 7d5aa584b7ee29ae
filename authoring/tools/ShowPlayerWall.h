#pragma once
// Shows every block's player walls for checking: a copy of source under this object per wall entry.
#include "engine/core/Comp.h"
#include "engine/core/Node.h"
#include "engine/scene/Template.h"
#include "game/city/BlockMapDateNew.h"

namespace city {

class ShowPlayerWall : public eng::Comp {
    ENG_COMP(ShowPlayerWall, eng::Comp)
  public:
    eng::Ref<BlockMapDateNew> mapData;
    eng::Ref<eng::Template> source;
    eng::Ref<eng::Node> temp;  ///< the last copy made
    bool runFlag = false;

    void Run();

    void onFrame() override;
    static void reflect(eng::Reflect<ShowPlayerWall>& r);
};

}  // namespace city
