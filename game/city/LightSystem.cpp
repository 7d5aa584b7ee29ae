/*
 * Runs a repeating light cycle from a clock that onFrame advances. Advance picks the phase from
 * the clock and applies it to every group through the four change helpers. Stop flags go to the
 * points in dummyCrossPoint and drive states to those in CrossPoint, so both lists need the same
 * order of approaches.
 */
#include "game/city/LightSystem.h"
#include "engine/core/Fields.h"

#include "engine/core/Time.h"
#include "game/city/RoadPointInfo.h"

namespace city {

ENG_REGISTER(LightSystem)

void LightSystem::reflect(eng::Reflect<LightSystem>& r) {
    r.field("redtime", &LightSystem::redtime)
        .field("yellowtime", &LightSystem::yellowtime)
        .field("greentime", &LightSystem::greentime)
        .field("time", &LightSystem::time)
        .field("lightpoint", &LightSystem::lightpoint)
        .field("i", &LightSystem::i)
        .field("j", &LightSystem::j)
        .field("l", &LightSystem::l);
}

void LightSystem::onFrame() {
    Advance(eng::Comp::time().dt());
}

namespace {
// Entry k of a group's list, or null when the group is short (an entry missing reads as none).
RoadPointInfo* entry(std::vector<eng::Ref<RoadPointInfo>>& list, int k) {
    // Groups with fewer than four approaches are allowed; the helpers skip the null returned here.
    return k >= 0 && k < static_cast<int>(list.size()) ? list[static_cast<size_t>(k)].get() : nullptr;
}
}  // namespace

void LightSystem::changestoptrue(int m) {
    for (auto& g : lightpoint)
        if (RoadPointInfo* p = entry(g.dummyCrossPoint, m)) p->stop = true;
}

void LightSystem::changestopfalse(int n) {
    for (auto& g : lightpoint)
        if (RoadPointInfo* p = entry(g.dummyCrossPoint, n)) p->stop = false;
}

void LightSystem::changedriveturn(int k) {
    for (auto& g : lightpoint)
        if (RoadPointInfo* p = entry(g.CrossPoint, k)) p->Drive_State = drive_state::turn;
}

void LightSystem::changedrivestraight(int o) {
    for (auto& g : lightpoint)
        if (RoadPointInfo* p = entry(g.CrossPoint, o)) p->Drive_State = drive_state::straight;
}

// With the default times 8, 1.5 and 5 the phases end at 8, 9.5, 14.5, 22.5, 24 and 29 seconds.
// Entries 1 and 3 go first, turning, then 0 and 2 straight, 1 and 3 straight, and 0 and 2 turning.
void LightSystem::Advance(float dt) {
    time += dt;
    const float r = redtime, y = yellowtime, g = greentime, t = time;
    // Open intervals: a time exactly on a boundary changes nothing.
    if (t > 0 && t < r) {
        changestoptrue(0), changestoptrue(2), changestopfalse(1), changestopfalse(3);
        changedriveturn(1), changedriveturn(3);
    } else if (t > r && t < r + y) {
        // All four approaches stop between two phases of movement; the drive states stay as they
        // were.
        for (int k = 0; k < 4; ++k) changestoptrue(k);
    } else if (t > r + y && t < r + y + g) {
        changestoptrue(1), changestoptrue(3), changestopfalse(0), changestopfalse(2);
        changedrivestraight(0), changedrivestraight(2);
    } else if (t > r + y + g && t < 2 * r + y + g) {
        changestoptrue(0), changestoptrue(2), changestopfalse(1), changestopfalse(3);
        changedrivestraight(1), changedrivestraight(3);
    } else if (t > 2 * r + y + g && t < 2 * r + 2 * y + g) {
        for (int k = 0; k < 4; ++k) changestoptrue(k);
    } else if (t > 2 * r + 2 * y + g && t < 2 * r + 2 * y + 2 * g) {
        changestoptrue(1), changestoptrue(3), changestopfalse(0), changestopfalse(2);
        changedriveturn(0), changedriveturn(2);
    } else if (t > 2 * r + 2 * y + 2 * g) {
        // The overshoot is dropped and the last phase's flags stay in force until the next call
        // starts the cycle again.
        time = 0.f;
    }
}

}  // namespace city
