#include "authoring/tools/CopyBuildingInfo.h"

#include <string>

#include "authoring/tools/BlockToolSupport.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"

namespace city {

ENG_REGISTER(CopyBuildingInfo)

void CopyBuildingInfo::reflect(eng::Reflect<CopyBuildingInfo>& r) {
    r.editMode()
        .field("source", &CopyBuildingInfo::source)
        .field("target", &CopyBuildingInfo::target)
        .field("runFlag", &CopyBuildingInfo::runFlag);
}

void CopyBuildingInfo::onFrame() {
    if (runFlag) {
        runFlag = false;
        Copy();
    }
}

void CopyBuildingInfo::Copy() {
    BlockMapDateNew* s = source.get();
    BlockMapDateNew* t = target.get();
    if (!s || !t) return;
    for (int y = 0; y < t->Rows(); ++y)
        for (int x = 0; x < static_cast<int>(t->blockLine[static_cast<size_t>(y)].blockLine.size()); ++x) {
            BlockDateNew* from = s->BlockAt(x, y);
            if (!from) {
                eng::Log::error("CopyBuildingInfo: the source grid has no block " + std::to_string(x) + ":" +
                                std::to_string(y));
                return;
            }
            t->BlockAt(x, y)->buildingList = from->buildingList;
        }
}

}  // namespace city
