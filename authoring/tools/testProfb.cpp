/*
 * Once per raised runFlag, copies flag into the stop field of entry 1 of the road's point list.
 */
#include "authoring/tools/testProfb.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "game/city/RoadPointInfo.h"

namespace city {

ENG_REGISTER(testProfb)

void testProfb::reflect(eng::Reflect<testProfb>& r) {
    r.editMode()
        .field("road", &testProfb::road)
        .field("flag", &testProfb::flag)
        .field("runFlag", &testProfb::runFlag);
}

void testProfb::onFrame() {
    if (!runFlag) return;
    runFlag = false;
    RoadInfo* r = road.get();
    // A missing road, a list with fewer than two entries and an empty entry 1 all end in the
    // warning.
    RoadPointInfo* p = r && r->roadPointList.size() > 1 ? r->roadPointList[1].get() : nullptr;
    if (p)
        p->stop = flag;
    else
        eng::Log::warn("testProfb: the road has no point 1");
}

}  // namespace city
