/*
 * Builds the new road network from the older one in three steps, each started by its own flag;
 * steps raised in the same frame run in order. InitMap copies the points, lists the roads on
 * rootObj and links them, and FormatLinkPoint then sorts the slots of crossing ends, so it needs
 * those links and crossFlag values. SetBlockMap does not use the list but finds the new roads by
 * name. A link is made of a road and a point index, so points must not be reordered after linking.
 */
#include "authoring/tools/newRoadEdit.h"

#include <cmath>

#include "authoring/tools/ToolSupport.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/math/Math.h"
#include "game/city/BlockMapDateNew.h"
#include "game/city/RoadInfo.h"

namespace city {

ENG_REGISTER(newRoadEdit)

void newRoadEdit::reflect(eng::Reflect<newRoadEdit>& r) {
    r.editMode()
        .field("sourceDate", &newRoadEdit::sourceDate)
        .field("rootObj", &newRoadEdit::rootObj)
        .field("runFlag1", &newRoadEdit::runFlag1)
        .field("runFlag2", &newRoadEdit::runFlag2)
        .field("runFlag3", &newRoadEdit::runFlag3)
        .field("drawFlag", &newRoadEdit::drawFlag);
}

namespace {
constexpr float kJoinReach = 20.f;
const eng::Colour kWhite(1, 1, 1, 1), kRed(1, 0, 0, 1), kYellow(1, 0.92156863f, 0.015686275f, 1);
}  // namespace

void newRoadEdit::onFrame() {
    if (runFlag1) {
        runFlag1 = false;
        InitMap();
        eng::Log::debug("run");
    }
    if (runFlag2) {
        runFlag2 = false;
        FormatLinkPoint();
        eng::Log::debug("runFlag2");
    }
    if (runFlag3) {
        runFlag3 = false;
        SetBlockMap();
        eng::Log::debug("runFlag3");
    }
    // This flag stays set, so the links are drawn again each frame: white for non-crossing points
    // and slot 0, red for slot 1 of a crossing end, yellow for its slots 2 and 3.
    if (drawFlag) {
        eng::LineSink* sink = tools::lineSink(*this);
        roadInfoListNew* list = roads();
        if (sink && list)
            for (const auto& r : list->roadList)
                if (RoadInfoNew* road = r.get())
                    for (const RoadPointNew& p : road->roadPointList)
                        for (int i = 0; i < p.SlotCount(); ++i)
                            if (RoadPointNew* q = p.GetLinkPoint(i))
                                sink->add(p.position, q->position,
                                          !p.crossFlag || i == 0 ? kWhite
                                          : i == 1               ? kRed
                                                                 : kYellow);
    }
}

roadInfoListNew* newRoadEdit::roads() const {
    return rootObj ? rootObj->find<roadInfoListNew>() : nullptr;
}

// The order matters: AddScript provides the RoadInfoNew that SetRoadInfo fills, SetRoadList
// creates the list the last two calls rely on, and LinkRoad compares end positions that must
// already be copied.
void newRoadEdit::InitMap() {
    if (!rootObj || !sourceDate) {
        eng::Log::error("newRoadEdit: sourceDate and rootObj must be set");
        return;
    }
    AddScript();
    SetRoadInfo();
    SetRoadList();
    SetRoadPointRoadInfo();
    LinkRoad();
}

void newRoadEdit::AddScript() {
    eng::Node* root = rootObj.get();
    if (!root->find<BlockMapDateNew>()) root->add<BlockMapDateNew>();
    for (int i = 0; i < root->childCount(); ++i)
        if (!root->child(i)->find<RoadInfoNew>()) root->child(i)->add<RoadInfoNew>();
}

void newRoadEdit::SetRoadInfo() {
    eng::Node* root = rootObj.get();
    eng::Node* older = sourceDate->node();
    eng::Log::debug(std::to_string(root->childCount()));
    for (int i = 0; i < root->childCount(); ++i) {
        eng::Node* obj = root->child(i);
        RoadInfoNew* road = obj->find<RoadInfoNew>();
        eng::Node* src = older->findChild(obj->name());
        RoadInfo* old = src ? src->find<RoadInfo>() : nullptr;
        if (!old || !road) {
            eng::Log::debug("ttt");
            eng::Log::warn("newRoadEdit: road " + obj->name() + " has no older road of that name");
            continue;
        }
        // A curved road's first and last entries are spline control points, not road points.
        const int count = static_cast<int>(old->roadPointList.size());
        const int skip = old->straitRoadFlag ? 0 : 1;
        // A curve of 7 entries gives n = 5, with point k taken from entry k + 1; a straight road
        // of 7 entries keeps all 7.
        const int n = count - 2 * skip;
        if (n < 2) {
            eng::Log::error("road " + obj->name() + " has fewer than two road points");
            road->roadPointList.clear();
            continue;
        }
        road->roadPointList.assign(static_cast<size_t>(n), RoadPointNew());
        for (int k = 0; k < n; ++k) {
            RoadPointNew& q = road->roadPointList[static_cast<size_t>(k)];
            RoadPointInfo* p = old->At(k + skip);
            q.roadInfo = road;
            // An empty entry leaves a default point in place, so the points after it keep their
            // index.
            if (!p) continue;
            q.crossFlag = p->CrossPoint;
            q.Drive_State = p->Drive_State;
            q.dummyCrossPoint = p->dummyCrossPoint;
            q.forward = p->Forward();
            q.right = p->Right();
            q.position = p->Position();
        }
        eng::Log::debug(obj->name() + " " + std::to_string(n));
    }
}

void newRoadEdit::SetRoadList() {
    eng::Node* root = rootObj.get();
    roadInfoListNew* list = root->find<roadInfoListNew>();
    if (!list) list = root->add<roadInfoListNew>();
    // Rebuilt in child order, which also decides whose ends get the free slots first in
    // LinkCrossPoint.
    list->roadList.clear();
    for (int i = 0; i < root->childCount(); ++i)
        if (RoadInfoNew* road = root->child(i)->find<RoadInfoNew>()) list->roadList.emplace_back(road);
}

void newRoadEdit::SetRoadPointRoadInfo() {
    for (const auto& r : roads()->roadList)
        if (RoadInfoNew* road = r.get()) {
            for (RoadPointNew& p : road->roadPointList) p.roadInfo = road;
            eng::Log::debug(road->node()->name() + ": " + std::to_string(road->roadPointList.size()) +
                            " points");
        }
}

void newRoadEdit::LinkRoad() {
    for (const auto& r : roads()->roadList) {
        RoadInfoNew* road = r.get();
        if (!road) continue;
        const int n = static_cast<int>(road->roadPointList.size());
        eng::Log::debug(road->node()->name());
        if (n < 2) continue;
        // Inner points have two slots, 0 for the previous point and 1 for the next. Ends have
        // four: 0 for their neighbour on the same road, 1 to 3 for other roads.
        for (int i = 1; i < n - 1; ++i) {
            RoadPointNew& p = road->roadPointList[static_cast<size_t>(i)];
            p.linkPoint = {LinkPoint(road, i - 1), LinkPoint(road, i + 1)};
            p.roadDistance.assign(2, 0.f);
        }
        RoadPointNew& first = road->roadPointList.front();
        RoadPointNew& last = road->roadPointList.back();
        first.linkPoint.assign(4, LinkPoint());
        last.linkPoint.assign(4, LinkPoint());
        first.roadDistance.assign(4, 0.f);
        last.roadDistance.assign(4, 0.f);
        // Slot 0 must be filled before LinkCrossPoint runs, because that takes the first slot
        // without a road.
        first.linkPoint[0] = LinkPoint(road, 1);
        last.linkPoint[0] = LinkPoint(road, n - 2);
        LinkCrossPoint(road, 0);
        LinkCrossPoint(road, n - 1);
    }
}

// Takes at most one end of each other road, trying its first end before its last. The comparison
// is strict, so an end exactly 20 units away is not joined. The link back is left to the other
// road's own turn in LinkRoad.
void newRoadEdit::LinkCrossPoint(RoadInfoNew* road, int i) {
    RoadPointNew& p = road->roadPointList[static_cast<size_t>(i)];
    for (const auto& r : roads()->roadList) {
        RoadInfoNew* other = r.get();
        if (!other || other == road || other->roadPointList.empty()) continue;
        LinkPoint candidate;
        if (eng::distance(p.position, other->First()->position) < kJoinReach)
            candidate = LinkPoint(other, 0);
        else if (eng::distance(p.position, other->Last()->position) < kJoinReach)
            candidate = LinkPoint(other, static_cast<int>(other->roadPointList.size()) - 1);
        else
            continue;
        bool placed = false;
        for (int s = 0; s < 4 && !placed; ++s) {
            if (p.linkPoint[static_cast<size_t>(s)].road) continue;
            p.linkPoint[static_cast<size_t>(s)] = candidate;
            // One joined road is a plain joint, a second makes a crossing: with two roads in reach
            // the flag goes false, then true. An end that joins nothing keeps the value copied
            // from the older road.
            if (s == 1) p.crossFlag = false;
            if (s == 2) p.crossFlag = true;
            placed = true;
        }
        if (!placed)
            eng::Log::warn("newRoadEdit: road " + road->node()->name() + " end " + std::to_string(i) +
                           " has more than three ends in reach; " + other->node()->name() + " is left out");
    }
}

namespace {
// Projections as the slot rules take them: a zero axis projects everything to nothing.
bool usable(eng::vec3 axis) {
    return eng::dot(axis, axis) >= 1.4e-45f;
}
// The sign is dropped, so behind counts like ahead, and the axis need not be of unit length: d =
// (16, 0, 0) on axis (2, 0, 0) gives 32 / 2 = 16.
float along(eng::vec3 d, eng::vec3 axis) {
    return usable(axis) ? std::fabs(eng::dot(d, axis)) / eng::length(axis) : 0.f;
}
}  // namespace

void newRoadEdit::ReFormatLinkPoint(RoadPointNew& p) {
    const eng::vec3 f = p.forward, r = p.right;
    auto search = [&](auto&& test) -> LinkPoint {
        for (int s = 1; s <= 3; ++s) {
            RoadPointNew* q = p.GetLinkPoint(s);
            if (!q) continue;
            if (test(q->position - p.position)) return p.linkPoint[static_cast<size_t>(s)];
        }
        return LinkPoint();
    };
    // The three searches must finish before a slot is written, since they read the same slots. One
    // arm can fill two of them: with f = +x and r = -z, d = (16, 0, 6) is both forward and left.
    // An arm that passes no test is dropped until LinkRoad runs again.
    const LinkPoint fwd = search([&](eng::vec3 d) { return usable(f) && along(d, f) > 15.f; });
    // Slot 2 takes arms ahead on the left or behind on the right, slot 3 the mirror case. With f =
    // +x and r = -z, d = (-3, 0, -6) lies behind, dot(d, r) is 6 and above 5, so it lands in slot
    // 2. An arm with dot(d, f) = 0 counts as behind.
    const LinkPoint left = search([&](eng::vec3 d) {
        const bool side = eng::dot(d, f) > 0 ? eng::dot(d, -r) > 0 : eng::dot(d, r) > 0;
        return usable(r) && side && along(d, r) > 5.f;
    });
    const LinkPoint right = search([&](eng::vec3 d) {
        const bool side = eng::dot(d, f) > 0 ? eng::dot(d, r) > 0 : eng::dot(d, -r) > 0;
        return usable(r) && side && along(d, r) > 5.f;
    });
    p.linkPoint[1] = fwd;
    p.linkPoint[2] = left;
    p.linkPoint[3] = right;
    p.roadDistance.assign(4, 0.f);
    // Measured along forward, not straight: an arm at (16, 0, 6) from an end facing +x counts 16.
    if (RoadPointNew* q = p.GetLinkPoint(1)) p.roadDistance[1] = along(q->position - p.position, f);
}

void newRoadEdit::FormatLinkPoint() {
    roadInfoListNew* list = roads();
    if (!list) return;
    for (const auto& ref : list->roadList) {
        RoadInfoNew* road = ref.get();
        if (!road || road->roadPointList.empty()) continue;
        // Plain joints are passed over, as are ends without the four slots that ReFormatLinkPoint
        // writes to.
        for (RoadPointNew* p : {road->First(), road->Last()})
            if (p->crossFlag && p->linkPoint.size() == 4) ReFormatLinkPoint(*p);
    }
}

void newRoadEdit::SetBlockMap() {
    eng::Node* root = rootObj.get();
    BlockMapDate* src = sourceDate.get();
    if (!root || !src) {
        eng::Log::error("newRoadEdit: sourceDate and rootObj must be set");
        return;
    }
    BlockMapDateNew* map = root->find<BlockMapDateNew>();
    if (!map) map = root->add<BlockMapDateNew>();
    map->startX = src->startX;
    map->startY = src->startY;
    map->endX = src->endX;
    map->endY = src->endY;
    // Replaces every block record, so other lists already placed in the new grid are lost.
    map->blockLine.assign(src->blockLine.size(), BlockLineNew());
    for (size_t r = 0; r < src->blockLine.size(); ++r) {
        const auto& oldRow = src->blockLine[r].blockLine;
        auto& row = map->blockLine[r].blockLine;
        row.assign(oldRow.size(), BlockDateNew());
        for (size_t c = 0; c < oldRow.size(); ++c)
            for (const auto& oldRoad : oldRow[c].roadList) {
                // An empty entry, or a namesake without RoadInfoNew, is reported like a missing
                // name, and the block's other roads are still added.
                eng::Node* named = oldRoad ? root->findChild(oldRoad->node()->name()) : nullptr;
                RoadInfoNew* road = named ? named->find<RoadInfoNew>() : nullptr;
                if (!road) {
                    eng::Log::error("newRoadEdit: block (" + std::to_string(c) + ", " + std::to_string(r) +
                                    ") lists a road with no new namesake");
                    continue;
                }
                row[c].roadList.emplace_back(road);
            }
    }
}

}  // namespace city
