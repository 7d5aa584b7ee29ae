/*
 * Writes test collectables into a fixed rectangle of map blocks when runFlag is ticked. Each
 * block's existing collectable list is replaced, not extended.
 */
#include "authoring/tools/TestCollectingData.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"

namespace city {

ENG_REGISTER(TestCollectingData)

void TestCollectingData::reflect(eng::Reflect<TestCollectingData>& r) {
    r.editMode()
        .field("mapData", &TestCollectingData::mapData)
        .field("runFlag", &TestCollectingData::runFlag);
}

void TestCollectingData::onFrame() {
    if (runFlag) {
        runFlag = false;
        eng::Log::debug("run");
        Run();
    }
}

void TestCollectingData::Run() {
    BlockMapDateNew* map = mapData.get();
    if (!map) return;
    for (int y = 4; y <= 9; ++y)
        for (int x = 2; x <= 11; ++x) {
            BlockDateNew* b = map->BlockAt(x, y);
            if (!b) continue;
            // The number comes from the coordinates, so an absent block leaves a gap instead of
            // shifting later ones: (2, 4) gives 0, (3, 5) gives 11 and (11, 9) gives 59. The
            // block's three entries share it.
            const int n = 10 * (y - 4) + (x - 2);
            const float X = static_cast<float>(map->startX + 100 * x),
                        Z = static_cast<float>(map->startY + 100 * y);
            b->collectingInfoList = {{COLLECTTYPE::CAR, n, {X, 0.5f, Z}},
                                     {COLLECTTYPE::HANDGUN, n, {X + 10.f, 0.5f, Z + 10.f}},
                                     {COLLECTTYPE::MACHINEGUN, n, {X + 20.f, 0.5f, Z + 20.f}}};
        }
}

}  // namespace city
