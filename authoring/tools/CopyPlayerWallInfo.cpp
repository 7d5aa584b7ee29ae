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
    BlockMapDateNew* s = source.get();
    BlockMapDateNew* t = target.get();
    if (!s || !t) return;
    for (int y = 0; y < t->Rows(); ++y)
        for (int x = 0; x < static_cast<int>(t->blockLine[static_cast<size_t>(y)].blockLine.size()); ++x) {
            BlockDateNew* from = s->BlockAt(x, y);
            if (!from) {
                eng::Log::error("CopyPlayerWallInfo: the source grid has no block " + std::to_string(x) +
                                ":" + std::to_string(y));
                return;
            }
            t->BlockAt(x, y)->playerWall = from->playerWall;
        }
}

}  // namespace city
