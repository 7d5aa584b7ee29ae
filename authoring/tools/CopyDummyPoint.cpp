#include "authoring/tools/CopyDummyPoint.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "game/city/RoadPointInfo.h"

namespace city {

ENG_REGISTER(CopyDummyPoint)

void CopyDummyPoint::reflect(eng::Reflect<CopyDummyPoint>& r) {
    r.editMode().field("runFlag", &CopyDummyPoint::runFlag).field("ls", &CopyDummyPoint::ls);
}

void CopyDummyPoint::onFrame() {
    if (runFlag) {
        runFlag = false;
        eng::Log::debug("ffffffffff");
        Mark();
    }
}

void CopyDummyPoint::Mark() {
    LightSystem* system = ls.get();
    if (!system) {
        eng::Log::error("CopyDummyPoint: ls is not set");
        return;
    }
    for (const LightPoint& g : system->lightpoint) {
        for (const auto& e : g.CrossPoint)
            if (RoadPointInfo* p = e.get()) {
                p->CrossPoint = true;
                p->lightpointsystem = g;
            }
        for (const auto& e : g.dummyCrossPoint)
            if (RoadPointInfo* p = e.get()) {
                p->dummyCrossPoint = true;
                p->lightpointsystem = g;
            }
    }
}

}  // namespace city
