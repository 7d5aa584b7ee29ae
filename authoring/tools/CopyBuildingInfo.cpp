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
    blocktools::CopyBlockLists(
        source.get(), target.get(), "CopyBuildingInfo",
        [](BlockDateNew& to, const BlockDateNew& from) { to.buildingList = from.buildingList; });
}

}  // namespace city
