#include "authoring/tools/CopyCollectingInfo.h"

#include <string>

#include "authoring/tools/BlockToolSupport.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"

namespace city {

ENG_REGISTER(CopyCollectingInfo)

void CopyCollectingInfo::reflect(eng::Reflect<CopyCollectingInfo>& r) {
    r.editMode()
        .field("source", &CopyCollectingInfo::source)
        .field("target", &CopyCollectingInfo::target)
        .field("runFlag", &CopyCollectingInfo::runFlag);
}

void CopyCollectingInfo::onFrame() {
    if (runFlag) {
        runFlag = false;
        Copy();
    }
}

void CopyCollectingInfo::Copy() {
    BlockMapDateNew* s = source.get();
    BlockMapDateNew* t = target.get();
    if (!s || !t) return;
    for (int y = 0; y < t->Rows(); ++y)
        for (int x = 0; x < static_cast<int>(t->blockLine[static_cast<size_t>(y)].blockLine.size()); ++x) {
            BlockDateNew* from = s->BlockAt(x, y);
            if (!from) {
                eng::Log::error("CopyCollectingInfo: the source grid has no block " + std::to_string(x) +
                                ":" + std::to_string(y));
                return;
            }
            t->BlockAt(x, y)->collectingInfoList = from->collectingInfoList;
        }
}

}  // namespace city
