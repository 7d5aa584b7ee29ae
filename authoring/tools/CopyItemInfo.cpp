#include "authoring/tools/CopyItemInfo.h"

#include <string>

#include "authoring/tools/BlockToolSupport.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"

namespace city {

ENG_REGISTER(CopyItemInfo)

void CopyItemInfo::reflect(eng::Reflect<CopyItemInfo>& r) {
    r.editMode()
        .field("source", &CopyItemInfo::source)
        .field("target", &CopyItemInfo::target)
        .field("runFlag", &CopyItemInfo::runFlag);
}

void CopyItemInfo::onFrame() {
    if (runFlag) {
        runFlag = false;
        Copy();
    }
}

void CopyItemInfo::Copy() {
    blocktools::CopyBlockLists(
        source.get(), target.get(), "CopyItemInfo",
        [](BlockDateNew& to, const BlockDateNew& from) { to.itemList = from.itemList; });
}

}  // namespace city
