#include "authoring/tools/testNum.h"

#include "engine/core/Fields.h"

namespace city {

ENG_REGISTER(testNum)

void testNum::reflect(eng::Reflect<testNum>& r) {
    r.editMode()
        .field("num", &testNum::num)
        .field("road", &testNum::road)
        .field("runFlag", &testNum::runFlag);
}

// The flag stays set: the count follows the graph while it is edited.
void testNum::onFrame() {
    if (runFlag) Count();
}

void testNum::Count() {
    int n = 0;
    if (RoadInfoList* list = road.get())
        for (const auto& r : list->roadInfoList)
            if (r) n += static_cast<int>(r->roadPointList.size());
    num = n;
}

}  // namespace city
