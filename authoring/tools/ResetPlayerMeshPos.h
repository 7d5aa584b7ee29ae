#pragma once
// Poses a model in the first frame of its "stand" clip, so it stands while the scene is edited.
#include "engine/anim/ClipPlayer.h"
#include "engine/core/Comp.h"
#include "engine/core/Ref.h"

namespace city {

class ResetPlayerMeshPos : public eng::Comp {
    ENG_COMP(ResetPlayerMeshPos, eng::Comp)
  public:
    eng::Ref<eng::Node> root;
    eng::Ref<eng::ClipPlayer> anima;  ///< the clip player of root's object (found there when none)
    bool runFlag = false;

    /// Enables and plays "stand", sets its time to 0 and samples the pose. A player without the clip is
    /// reported and left as it is.
    void Run();
    void onFrame() override;
    static void reflect(eng::Reflect<ResetPlayerMeshPos>& r);
};

}  // namespace city
