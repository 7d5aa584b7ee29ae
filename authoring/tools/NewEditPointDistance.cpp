/*
 * Fills in derived data on the road points of a road list in three separate passes, each started
 * by its own one-shot flag. The passes store the lengths of links, mark one axis at each crossing,
 * and flag crossing ends that lack an arm. If several flags are set in one frame, they run in that
 * order. The two marking passes only ever set flags on the points, so marks from an earlier run
 * stay and count as decided in the next.
 */
#include "authoring/tools/NewEditPointDistance.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/math/Math.h"

namespace city {

ENG_REGISTER(NewEditPointDistance)

void NewEditPointDistance::reflect(eng::Reflect<NewEditPointDistance>& r) {
    r.editMode()
        .field("roadList", &NewEditPointDistance::roadList)
        .field("runFlag", &NewEditPointDistance::runFlag)
        .field("runFlag2", &NewEditPointDistance::runFlag2)
        .field("runFlag3", &NewEditPointDistance::runFlag3)
        .field("labeledFlag", &NewEditPointDistance::labeledFlag)
        .field("drawFlag", &NewEditPointDistance::drawFlag);
}

void NewEditPointDistance::onFrame() {
    if ((runFlag || runFlag2 || runFlag3) && !roadList) {
        // All three requests are dropped together, so a missing list is reported once and not on
        // every frame.
        runFlag = runFlag2 = runFlag3 = false;
        eng::Log::error("NewEditPointDistance: roadList is not set");
        return;
    }
    if (runFlag) {
        runFlag = false;
        eng::Log::debug("run");
        AddDistance();
    }
    if (runFlag2) {
        runFlag2 = false;
        SetCrossInfo();
        eng::Log::debug("run");
    }
    if (runFlag3) {
        runFlag3 = false;
        SetThreeCross();
        eng::Log::debug("run");
    }
}

void NewEditPointDistance::AddDistance() {
    for (const auto& r : roadList->roadList)
        if (RoadInfoNew* road = r.get())
            for (RoadPointNew& p : road->roadPointList) {
                // Resizing and zeroing first drops old values and leaves 0 in slots without a
                // point. A link from (0, 0, 0) to (3, 0, 4) then gets 5.
                p.roadDistance.assign(p.linkPoint.size(), 0.f);
                for (int i = 0; i < p.SlotCount(); ++i)
                    if (RoadPointNew* q = p.GetLinkPoint(i))
                        p.roadDistance[static_cast<size_t>(i)] = eng::distance(p.position, q->position);
            }
}

bool NewEditPointDistance::markedNeighbour(const RoadPointNew& p) {
    // An end already marked by an earlier arm means its crossing is decided. Without this, a T's stem marked
    // alone by a through arm would, visited later through its last point, mark both through arms as well and
    // put all three approaches in one phase.
    labeledFlag = p.nsDirectionFlag;
    if (labeledFlag) return true;
    // Slot 0 is not examined, so a mark on the point there does not make the crossing count as
    // decided.
    for (int i = 1; i < p.SlotCount(); ++i) {
        RoadPointNew* q = p.GetLinkPoint(i);
        if (q && q->nsDirectionFlag) {
            labeledFlag = true;
            break;
        }
    }
    return labeledFlag;
}

void NewEditPointDistance::SetCrossInfo() {
    // The first arm visited at each crossing decides which axis carries the flag; later arms change nothing.
    for (const auto& r : roadList->roadList) {
        RoadInfoNew* road = r.get();
        if (!road || road->roadPointList.empty()) continue;
        RoadPointNew& first = *road->First();
        if (first.crossFlag && !markedNeighbour(first)) {
            // A road's first point marks itself and slot 1. If that pair is A and C, an arm B
            // visited later that has A or C in slots 1 and up finds the mark and adds none.
            first.nsDirectionFlag = true;
            if (RoadPointNew* q = first.GetLinkPoint(1)) q->nsDirectionFlag = true;
        }
        RoadPointNew& last = *road->Last();
        if (last.crossFlag && !markedNeighbour(last)) {
            // A road's last point marks slots 2 and 3 and leaves itself unmarked, so here the
            // visited arm falls on the other axis.
            if (RoadPointNew* q = last.GetLinkPoint(2)) q->nsDirectionFlag = true;
            if (RoadPointNew* q = last.GetLinkPoint(3)) q->nsDirectionFlag = true;
        }
    }
}

void NewEditPointDistance::CheckThree(RoadPointNew& p) {
    if (!p.crossFlag) return;
    // One missing slot is enough: with roads in slots 0, 1 and 3, the loop stops at 2 and sets the
    // flag. The count is tested before the index, so a list shorter than four is never read past
    // its end.
    for (int i = 0; i < 4; ++i)
        if (i >= p.SlotCount() || !p.linkPoint[static_cast<size_t>(i)].road) {
            p.threeCrossFlag = true;
            return;
        }
}

void NewEditPointDistance::SetThreeCross() {
    for (const auto& r : roadList->roadList)
        if (RoadInfoNew* road = r.get(); road && !road->roadPointList.empty()) {
            CheckThree(*road->First());
            CheckThree(*road->Last());
        }
}

}  // namespace city
