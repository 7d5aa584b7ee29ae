/*
 * Reads a baked road list with its block grid and route tables, and appends one message to the
 * caller's error list for each broken rule it reports. The checks return nothing and share no
 * state, so a good network shows only as an error list that has not grown. Points is the one that
 * reports a missing network; the others pass over what is missing without a word, so a run needs
 * Points among its checks. Ends, Joints, Crossings and Phases all work from the flat list built by
 * ends(), reading links from slot 1 upward, where slot 1 holds the partner straight across.
 */
#include "authoring/bake/RoadChecks.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <set>
#include <sstream>
#include <utility>

#include "authoring/bake/RoadPathBuilder.h"
#include "engine/math/Math.h"
#include "game/city/BlockMapDateNew.h"
#include "game/city/RoadInfoNew.h"
#include "game/city/RoadPathInfo.h"
#include "game/city/roadInfoListNew.h"

namespace city::bake {

namespace {

// The conversion joins road ends strictly within this reach, whatever the sketch says.
constexpr float kReach = 20.f;
// Road points keep this far from the grid's border, so a locate near them never reads past the grid.
constexpr float kBorder = 50.f;
// Two ends this close are one place.
constexpr float kSamePlace = 1e-3f;
// The largest bend at a joint. A bend opens a wedge beside the joint where neither road's last segment
// brackets a position, and the locator finds nothing there.
constexpr float kMaxJointBend = 0.5f;

// Default stream formatting keeps six significant digits, so -254.3f reads as -254.3 in a message,
// and a value just past a limit can print as the limit itself.
std::string num(float v) {
    std::ostringstream o;
    o << v;
    return o.str();
}

// The "?" fallback lets a message still be built when a link leads to a point without a road, or
// to a road without a node.
std::string name(const RoadInfoNew* r) {
    return r && r->node() ? r->node()->name() : "?";
}

// "file:line: road NAME" of a road.
std::string road(const CityCheckInput& in, const RoadInfoNew* r) {
    return in.sketch.at(name(r)) + "road " + name(r);
}

// One end of a road, as the messages name it.
struct End {
    RoadInfoNew* road = nullptr;
    RoadPointNew* point = nullptr;
    bool last = false;
    std::string own() const { return last ? "its last end" : "its first end"; }
    std::string other() const { return "road " + name(road) + (last ? "'s last end" : "'s first end"); }
};

// Lists two entries per road in road-list order, first end before last, so three full roads give
// six entries. A road with fewer than two points has no two distinct ends and is left out; a null
// road list gives an empty result, which makes the callers' loops do nothing.
std::vector<End> ends(const CityCheckInput& in) {
    std::vector<End> out;
    if (!in.roads) return out;
    for (const auto& ref : in.roads->roadList) {
        RoadInfoNew* r = ref.get();
        if (!r || r->roadPointList.size() < 2) continue;
        out.push_back({r, r->First(), false});
        out.push_back({r, r->Last(), true});
    }
    return out;
}

// Rebuilds the End of a linked point through its back reference to the road. Any point other than
// the road's Last reads as the first end, so the wording is right only for points that are road
// ends.
End endOf(RoadPointNew* p) {
    RoadInfoNew* r = p ? p->roadInfo.get() : nullptr;
    return {r, p, r && p == r->Last()};
}

// True when q sits in one of p's crossing slots.
bool joins(const RoadPointNew* p, const RoadPointNew* q) {
    // Slot 0 is not looked at. The answer covers one direction only, which is why callers that
    // need a mutual link ask twice with the arguments swapped.
    for (int s = 1; s < p->SlotCount() && s <= 3; ++s)
        if (p->GetLinkPoint(s) == q) return true;
    return false;
}

// Each unordered pair is reported once.
struct Seen {
    std::set<std::pair<const void*, const void*>> pairs;
    // Ordering the two pointers gives (a, b) and (b, a) the same key. The call also records the
    // pair, so it belongs last in a condition: placed earlier, it would use up a pair that a later
    // test then skips.
    bool first(const void* a, const void* b) {
        return pairs.insert(a < b ? std::pair(a, b) : std::pair(b, a)).second;
    }
};

// True means the caller must stop, because at least one of the three pointers is null; the single
// message has been added by then.
bool networkMissing(const CityCheckInput& in, std::vector<std::string>& errors) {
    if (in.roads && in.grid && in.paths) return false;
    errors.push_back(in.sketch.file +
                     ": the baked city has no road network (road list, block grid or route tables)");
    return true;
}

}  // namespace

void RoadChecks::Parameters(const CityCheckInput& in, std::vector<std::string>& errors) {
    // Exact comparison works here because 20 has an exact float value: 20 passes, 19.99 is
    // reported.
    if (in.sketch.linkRoadDis != kReach)
        errors.push_back(
            in.sketch.file + ":" + std::to_string(in.sketch.linkRoadDisLine) + ": linkRoadDis is " +
            num(in.sketch.linkRoadDis) + ": it must be " + num(kReach) +
            ", the reach at which the conversion joins road ends, so both graphs join the same ends");
}

void RoadChecks::Points(const CityCheckInput& in, std::vector<std::string>& errors) {
    if (networkMissing(in, errors)) return;
    BlockMapDateNew& g = *in.grid;
    for (const auto& ref : in.roads->roadList) {
        RoadInfoNew* r = ref.get();
        if (!r) continue;
        const int n = static_cast<int>(r->roadPointList.size());
        // One message of each kind per road: the first point at fault.
        bool slots = false, grid = false, border = false, height = false;
        // The flags are declared outside this loop, so a road adds at most four messages however
        // many points are wrong, and a fault of one kind does not hide the other kinds.
        for (int i = 0; i < n; ++i) {
            RoadPointNew& p = r->roadPointList[static_cast<size_t>(i)];
            const std::string at = " (" + num(p.position.x) + ", " + num(p.position.z) + ")";
            const bool isEnd = i == 0 || i == n - 1;
            // An end needs four slots and an inner point two, with one distance entry per link
            // slot. In a road of five points, points 0 and 4 are ends; the only point of a
            // one-point road counts as an end.
            if (!slots && (p.SlotCount() != (isEnd ? 4 : 2) || p.roadDistance.size() != p.linkPoint.size())) {
                slots = true;
                errors.push_back(road(in, r) + ": point " + std::to_string(i) + " has " +
                                 std::to_string(p.SlotCount()) + " link slots");
            }
            BlockDateNew* b = g.GetBlockDate(p.position);
            if (!grid && !b) {
                grid = true;
                // If grid is still false here, the first branch has ruled out a null b, so its
                // road list can be read.
                errors.push_back(road(in, r) + " leaves the block grid at" + at);
            } else if (!grid && std::none_of(b->roadList.begin(), b->roadList.end(),
                                             [&](const auto& x) { return x.get() == r; })) {
                grid = true;
                errors.push_back(road(in, r) + ": point " + std::to_string(i) + at +
                                 " lies in a block that does not list the road");
            }
            // The limit itself is allowed: with startX at -1000, a point at x -950 passes and one
            // at -950.5 is reported.
            if (!border && (p.position.x < static_cast<float>(g.startX) + kBorder ||
                            p.position.x > static_cast<float>(g.endX) - kBorder ||
                            p.position.z < static_cast<float>(g.startY) + kBorder ||
                            p.position.z > static_cast<float>(g.endY) - kBorder)) {
                border = true;
                errors.push_back(road(in, r) + ": point " + std::to_string(i) + at + " lies within " +
                                 num(kBorder) + " of the block grid's border");
            }
            if (!height && p.position.y != 0.f) {
                height = true;
                errors.push_back(road(in, r) + ": point " + std::to_string(i) + " lies at height " +
                                 num(p.position.y) + ": roads lie on the ground, at height 0");
            }
        }
    }
}

void RoadChecks::Ends(const CityCheckInput& in, std::vector<std::string>& errors) {
    for (const End& e : ends(in)) {
        bool joined = false;
        // One link in any slot from 1 on is enough; which slot it sits in does not matter here.
        for (int s = 1; s < e.point->SlotCount(); ++s) joined = joined || e.point->GetLinkPoint(s);
        if (!joined) errors.push_back(road(in, e.road) + ": " + e.own() + " joins no other road");
    }
}

void RoadChecks::Joints(const CityCheckInput& in, std::vector<std::string>& errors) {
    Seen seen;
    for (const End& e : ends(in)) {
        // Crossing ends are left to Crossings and Phases, since their roads may meet at an angle
        // and stand apart.
        if (e.point->crossFlag) continue;
        RoadPointNew* q = e.point->GetLinkPoint(1);
        // Two joined ends normally link to each other, so without the pair test the same joint
        // would be reported from both sides.
        if (!q || !seen.first(e.point, q)) continue;
        const End o = endOf(q);
        const float d = eng::distance(e.point->position, q->position);
        if (d > kSamePlace)
            errors.push_back(road(in, e.road) + ": " + e.own() + " meets " + o.other() + " at a joint " +
                             num(d) + " apart: the two ends of a joint must coincide");
        // Forward axes as lines: the two roads may run either way along them.
        const float a = eng::angle(e.point->forward, q->forward);
        // Folds the angle so that opposite directions count as straight: 179.8 degrees becomes 0.2
        // and passes, while 1 and 179 both become 1 and are reported.
        const float bend = std::min(a, 180.f - a);
        if (bend > kMaxJointBend)
            errors.push_back(road(in, e.road) + ": " + e.own() + " meets " + o.other() + " at a bend of " +
                             num(bend) + " degrees: roads must run on in one line through a joint (at most " +
                             num(kMaxJointBend) + ")");
    }
}

void RoadChecks::Crossings(const CityCheckInput& in, std::vector<std::string>& errors) {
    const std::vector<End> all = ends(in);
    for (size_t i = 0; i < all.size(); ++i)
        for (size_t j = i + 1; j < all.size(); ++j) {
            const End &a = all[i], &b = all[j];
            const float d = eng::distance(a.point->position, b.point->position);
            // A link held by only one of the two ends counts as not joined. Exactly 20 apart
            // passes. Both ends of the same road are compared as well, so an unjoined road whose
            // ends lie closer than 20 is reported too.
            if (d < kReach && !(joins(a.point, b.point) && joins(b.point, a.point)))
                errors.push_back(road(in, a.road) + ": " + a.own() + " lies " + num(d) + " from " +
                                 b.other() +
                                 " but the two do not join: ends of different crossings must be at least " +
                                 num(kReach) + " apart");
        }
    // The second pass finds gaps the distance test cannot. With ends at x -19, 0 and 19, the
    // middle one can join both neighbours, yet the outer two are 38 apart and escape the first
    // pass.
    Seen seen;
    for (const End& e : all)
        for (int s = 1; s <= 3 && s < e.point->SlotCount(); ++s)
            for (int t = s + 1; t <= 3 && t < e.point->SlotCount(); ++t) {
                RoadPointNew* q = e.point->GetLinkPoint(s);
                RoadPointNew* r = e.point->GetLinkPoint(t);
                // The pair is recorded only once it has proved faulty, so a gap seen from several
                // ends of one crossing gives one message.
                if (!q || !r || q == r || (joins(q, r) && joins(r, q)) || !seen.first(q, r)) continue;
                errors.push_back(road(in, e.road) + ": " + e.own() + " joins " + endOf(q).other() + " and " +
                                 endOf(r).other() +
                                 ", which do not join each other: a crossing's ends all join");
            }
}

void RoadChecks::Phases(const CityCheckInput& in, std::vector<std::string>& errors) {
    Seen seen;
    for (const End& e : ends(in)) {
        if (!e.point->crossFlag) continue;
        const std::string where =
            " at the crossing near (" + num(e.point->position.x) + ", " + num(e.point->position.z) + ")";
        for (int s = 1; s <= 3 && s < e.point->SlotCount(); ++s) {
            RoadPointNew* q = e.point->GetLinkPoint(s);
            if (!q || !seen.first(e.point, q)) continue;
            // Slot 1 holds the arm straight across, slots 2 and 3 the arms that cross. Each pair
            // is judged once, by the slot it has at whichever end comes first in the list.
            const bool facing = s == 1;
            // Reports when "same phase" and "facing" disagree: equal flags pass in slot 1 but are
            // a fault in slot 2 or 3.
            if ((q->nsDirectionFlag == e.point->nsDirectionFlag) != facing)
                errors.push_back(road(in, e.road) + ": " + e.own() + " and " + endOf(q).other() +
                                 (facing ? " face each other" + where + " but take different light phases"
                                         : " cross" + where + " but take the same light phase"));
        }
    }
}

void RoadChecks::Pins(const CityCheckInput& in, std::vector<std::string>& errors) {
    if (!in.roads) return;  // reported with the points
    for (const SketchRoad& r : in.sketch.roads) {
        // A negative index marks a road the sketch does not pin.
        if (r.index < 0) continue;
        RoadInfoNew* at = in.roads->RoadAt(r.index);
        if (!at || name(at) != r.name)
            errors.push_back(in.sketch.at(r.name) + "road " + r.name + " is pinned at index " +
                             std::to_string(r.index) + " but the baked road list holds " +
                             (at ? "road " + name(at) : std::string("no road")) + " there");
    }
}

void RoadChecks::TutorialStreet(const CityCheckInput& in, std::vector<std::string>& errors) {
    // The car-robbery tutorial places its two cars between points 3 and 2 of this road, at fixed places.
    constexpr int kIndex = 203;
    constexpr float kZ = -254.3f, kTolerance = 0.01f;
    static constexpr float kX[] = {-600.f, -590.f, -580.f, -460.f, -450.f, -440.f};
    RoadInfoNew* r = in.roads ? in.roads->RoadAt(kIndex) : nullptr;
    if (!r) return;  // a city of fewer roads keeps its own tutorial street
    const std::string what =
        road(in, r) + " (road " + std::to_string(kIndex) + ", the car-robbery tutorial's street)";
    const auto& pts = r->roadPointList;
    // The count has to match before the loop below, which uses each point's index to read kX.
    if (pts.size() != std::size(kX)) {
        errors.push_back(what + " has " + std::to_string(pts.size()) + " points, not " +
                         std::to_string(std::size(kX)) + ": it is a straight street from (-600, -254.3) to " +
                         "(-440, -254.3)");
        return;
    }
    for (size_t k = 0; k < pts.size(); ++k) {
        const eng::vec3 p = pts[k].position;
        // x and z may be off by up to 0.01, so -599.995 passes for -600 and -599.98 does not; the
        // height must be exactly 0.
        if (std::fabs(p.x - kX[k]) > kTolerance || std::fabs(p.z - kZ) > kTolerance || p.y != 0.f) {
            errors.push_back(what + ": point " + std::to_string(k) + " lies at (" + num(p.x) + ", " +
                             num(p.y) + ", " + num(p.z) + "), not at (" + num(kX[k]) + ", 0, " + num(kZ) +
                             ")");
            return;
        }
        // For unit vectors, 0.9999 allows a turn of about 0.8 degrees. Forward runs against the
        // point order here: x grows with the index while the road faces -x, so going from point 3
        // to 2 leads from -460 to -580.
        if (eng::dot(pts[k].forward, eng::vec3(-1.f, 0.f, 0.f)) < 0.9999f) {
            // Adding 0 turns a rounded negative zero into plain zero, so -0.001 prints as 0 and
            // not as -0.
            const auto r2 = [](float v) { return num(std::round(v * 100.f) / 100.f + 0.f); };
            errors.push_back(what + ": point " + std::to_string(k) + " faces (" + r2(pts[k].forward.x) +
                             ", " + r2(pts[k].forward.z) +
                             "): the street faces -x, so point 3 -> 2 heads -x");
            return;
        }
    }
    // Reached only when every point has passed, since the faults above return at once. This asks
    // more than Ends does: a link in slot 2 or 3 alone is not enough.
    for (RoadPointNew* e : {r->First(), r->Last()})
        if (!e->GetLinkPoint(1))
            errors.push_back(what + ": " + endOf(e).own() + " has no road linked in slot 1");
}

void RoadChecks::Routes(const CityCheckInput& in, std::vector<std::string>& errors) {
    if (!in.roads || !in.paths) return;  // reported with the points
    // The callback supplies the sketch position that opens a message, so route faults point to the
    // authored line as the other checks do.
    RoadPathBuilder::Check(*in.roads, *in.paths, errors,
                           [&](const RoadInfoNew* r) { return in.sketch.at(name(r)); });
}

}  // namespace city::bake
