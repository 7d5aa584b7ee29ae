/*
 * Makes the first road list created the shared instance and counts the points of its roads,
 * skipping null entries; the spot walk takes its visit limit from that count.
 */
#include "game/city/roadInfoListNew.h"
#include "engine/core/Fields.h"

namespace city {

ENG_REGISTER(roadInfoListNew)

eng::Ref<roadInfoListNew> roadInfoListNew::instance;

void roadInfoListNew::reflect(eng::Reflect<roadInfoListNew>& r) {
    r.field("roadList", &roadInfoListNew::roadList);
}

void roadInfoListNew::onCreate() {
    if (!instance) instance = this;
}

int roadInfoListNew::PointCount() const {
    int n = 0;
    for (const auto& r : roadList)
        if (RoadInfoNew* road = r.get()) n += static_cast<int>(road->roadPointList.size());
    return n;
}

}  // namespace city
