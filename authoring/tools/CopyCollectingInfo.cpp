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
    blocktools::CopyBlockLists(
        source.get(), target.get(), "CopyCollectingInfo",
        [](BlockDateNew& to, const BlockDateNew& from) { to.collectingInfoList = from.collectingInfoList; });
}

}  // namespace city
