/*
 * Freezes a model at the start of its "stand" clip when runFlag is ticked. The steps depend on
 * their order: the clip is played, its time is set to zero, and only then is the pose sampled.
 */
#include "authoring/tools/ResetPlayerMeshPos.h"

#include "engine/anim/ClipState.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"

namespace city {

ENG_REGISTER(ResetPlayerMeshPos)

void ResetPlayerMeshPos::reflect(eng::Reflect<ResetPlayerMeshPos>& r) {
    r.editMode()
        .field("root", &ResetPlayerMeshPos::root)
        .field("anima", &ResetPlayerMeshPos::anima)
        .field("runFlag", &ResetPlayerMeshPos::runFlag);
}

void ResetPlayerMeshPos::onFrame() {
    if (runFlag) {
        runFlag = false;
        Run();
        eng::Log::debug("run");
    }
}

void ResetPlayerMeshPos::Run() {
    // An assigned anima wins; root is searched only when anima is empty.
    eng::ClipPlayer* player = anima.get();
    if (!player && root) player = root->find<eng::ClipPlayer>();
    if (!player) {
        eng::Log::error("ResetPlayerMeshPos: no clip player on " +
                        (root ? root->path() : std::string("none")));
        return;
    }
    if (!player->play("stand")) {
        eng::Log::error("ResetPlayerMeshPos: " + player->node()->path() + " has no clip \"stand\"");
        return;
    }
    // The state is used without a null check because play has just succeeded for the same clip
    // name.
    eng::ClipState* stand = player->state("stand");
    stand->setTime(0.f);
    player->sample();
}

}  // namespace city
