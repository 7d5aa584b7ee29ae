#include "authoring/tools/CrossPointEdit.h"

#include "authoring/tools/LightGroupSupport.h"
#include "authoring/tools/ToolSupport.h"
#include "engine/core/Fields.h"
#include "engine/math/Math.h"

namespace city {

ENG_REGISTER(CrossPointEdit)

void CrossPointEdit::reflect(eng::Reflect<CrossPointEdit>& r) {
    r.editMode()
        .field("initMap", &CrossPointEdit::initMap)
        .field("roadinfolist", &CrossPointEdit::roadinfolist)
        .field("preferbLightSystem", &CrossPointEdit::preferbLightSystem)
        .field("cross", &CrossPointEdit::cross)
        .field("isgo", &CrossPointEdit::isgo);
}

void CrossPointEdit::onFrame() {
    if (isgo) {
        isgo = false;
        cross =
            tools::newLightSystem("CrossPointEdit", initMap.get(), preferbLightSystem.get(), roadinfolist);
        if (cross) addCrossPoint();
    }
}

void CrossPointEdit::addCrossPoint() {
    RoadInfoList* list = roadinfolist.get();
    if (!list || !cross) return;
    for (const auto& ref : list->roadInfoList) {
        RoadInfo* road = ref.get();
        if (!road) continue;
        for (RoadPointInfo* p : {tools::firstEnd(*road), tools::lastEnd(*road)}) {
            if (!p) continue;
            const size_t links = p->linkPoint.size();
            if (links == 4 || links == 3) addlp(p, static_cast<int>(links));
        }
    }
}

void CrossPointEdit::addlp(RoadPointInfo* p, int b) {
    if (tools::grouped(*cross, p)) return;
    // Which way the end faces: away from its own road or back along it.
    bool flipped = false;
    for (int i = 0; i < b; ++i) {
        RoadPointInfo* q = tools::linkAt(*p, i);
        if (q && q->roadInfo.get() == p->roadInfo.get()) {
            flipped = eng::angle(q->Position() - p->Position(), p->Forward()) > 90.f;
            break;
        }
    }
    LightPoint g;
    g.CrossPoint.emplace_back(p);
    using Test = bool (*)(float x, float z);
    const Test flippedTests[3] = {[](float x, float) { return x > 8; }, [](float, float z) { return z > 18; },
                                  [](float x, float) { return x < -8; }};
    const Test plainTests[3] = {[](float x, float) { return x < -8; }, [](float, float z) { return z < -18; },
                                [](float x, float) { return x > 8; }};
    for (int s = 0; s < 3; ++s) {
        RoadPointInfo* found = nullptr;
        for (int i = 0; i < b && !found; ++i) {
            RoadPointInfo* q = tools::linkAt(*p, i);
            if (!q || q->roadInfo.get() == p->roadInfo.get()) continue;
            const eng::vec3 local = p->node()->toLocal(q->Position());
            if ((flipped ? flippedTests : plainTests)[s](local.x, local.z)) found = q;
        }
        g.CrossPoint.emplace_back(found);
    }
    g.dummyCrossPoint = g.CrossPoint;
    cross->lightpoint.push_back(g);
}

}  // namespace city
