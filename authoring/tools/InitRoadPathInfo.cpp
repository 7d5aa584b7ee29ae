/*
 * When runFlag is raised, resizes the route tables' vertex array to match the road list and writes
 * the owning road into each vertex.
 */
#include "authoring/tools/InitRoadPathInfo.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"

namespace city {

ENG_REGISTER(InitRoadPathInfo)

void InitRoadPathInfo::reflect(eng::Reflect<InitRoadPathInfo>& r) {
    r.editMode()
        .field("runFlag", &InitRoadPathInfo::runFlag)
        .field("roadList", &InitRoadPathInfo::roadList)
        .field("pathInfo", &InitRoadPathInfo::pathInfo);
}

void InitRoadPathInfo::onFrame() {
    if (runFlag) {
        runFlag = false;
        SetInfo();
        eng::Log::debug("run");
    }
}

void InitRoadPathInfo::SetInfo() {
    if (!roadList || !pathInfo) {
        eng::Log::error("InitRoadPathInfo: roadList and pathInfo must be set");
        return;
    }
    const size_t n = roadList->roadList.size();
    // Sized here: a short vertex array would be written out of range.
    pathInfo->VP.resize(2 * n);
    // Road i owns vertices 2i and 2i + 1, so road 3 gets 6 and 7, and halving a vertex number
    // gives its road back.
    for (size_t i = 0; i < n; ++i) {
        pathInfo->VP[2 * i].roadIndex = static_cast<int>(i);
        pathInfo->VP[2 * i + 1].roadIndex = static_cast<int>(i);
    }
}

}  // namespace city
