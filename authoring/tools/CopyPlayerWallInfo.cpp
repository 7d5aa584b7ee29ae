#include "authoring/tools/CopyPlayerWallInfo.h"

#include <string>

#include "authoring/tools/BlockToolSupport.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"

namespace city {

ENG_REGISTER(CopyPlayerWallInfo)

void CopyPlayerWallInfo::reflect(eng::Reflect<CopyPlayerWallInfo>& r) {
    r.editMode()
        .field("source", &CopyPlayerWallInfo::source)
        .field("target", &CopyPlayerWallInfo::target)
        .field("runFlag", &CopyPlayerWallInfo::runFlag);
}

void CopyPlayerWallInfo::onFrame() {
    if (runFlag) {
        runFlag = false;
        Copy();
    }
}

void CopyPlayerWallInfo::Copy() {
    blocktools::CopyBlockLists(
        source.get(), target.get(), "CopyPlayerWallInfo",
        [](BlockDateNew& to, const BlockDateNew& from) { to.playerWall = from.playerWall; });
}

}  // namespace city
