/*
 * Answers route queries between two road points from precomputed tables. Getpath walks the list
 * directly when both points share a road; otherwise showshortestpath has ChooseEnds pick the exit
 * and entry vertices, follows the table's next hops between them and expands the vertices into
 * road points. Vertices are indices into VP, and VertexPoint resolves them through the shared
 * roadInfoListNew, so that list must exist before a route across roads can be found.
 */
#include "game/city/RoadPathInfo.h"
#include "engine/core/Fields.h"

#include <algorithm>
#include <limits>

#include "engine/math/Math.h"

#include "engine/core/Log.h"
#include "game/city/RoadInfoNew.h"
#include "game/city/roadInfoListNew.h"

namespace city {

ENG_REGISTER(RoadPathInfo)

eng::Ref<RoadPathInfo> RoadPathInfo::instance;

void RoadPathInfo::reflect(eng::Reflect<RoadPathInfo>& r) {
    r.field("VP", &RoadPathInfo::VP).field("DP", &RoadPathInfo::DP);
}

void RoadPathInfo::onCreate() {
    if (!instance) instance = this;
}

// A vertex stores a road index and a point index, not a pointer; the result points into the road's
// own list and is good only while that list is not reallocated.
RoadPointNew* RoadPathInfo::VertexPoint(int v) const {
    if (v < 0 || v >= static_cast<int>(VP.size())) return nullptr;
    roadInfoListNew* list = roadInfoListNew::instance.get();
    if (!list) return nullptr;
    RoadInfoNew* road = list->RoadAt(VP[static_cast<size_t>(v)].roadIndex);
    return road ? road->PointAt(VP[static_cast<size_t>(v)].pointIndex) : nullptr;
}

// Infinity makes a pair without a table entry lose against one that has a finite distance.
float RoadPathInfo::Distance(int v, int w) const {
    constexpr float inf = std::numeric_limits<float>::infinity();
    if (v < 0 || v >= static_cast<int>(DP.size())) return inf;
    const auto& dis = DP[static_cast<size_t>(v)].Dis;
    return w >= 0 && w < static_cast<int>(dis.size()) ? dis[static_cast<size_t>(w)] : inf;
}

// Needs non-null points and a non-empty VP, which both callers check first. The scan finds the
// vertices of the four road ends by address, and the first match counts; an end without a vertex
// keeps index 0.
RoadPathInfo::Ends RoadPathInfo::ChooseEnds(RoadPointNew* start, RoadPointNew* end) const {
    RoadInfoNew* sr = start->roadInfo.get();
    RoadInfoNew* er = end->roadInfo.get();
    const RoadPointNew* sFp = sr ? sr->First() : nullptr;
    const RoadPointNew* sLp = sr ? sr->Last() : nullptr;
    const RoadPointNew* eFp = er ? er->First() : nullptr;
    const RoadPointNew* eLp = er ? er->Last() : nullptr;
    int sF = 0, sL = 0, eF = 0, eL = 0;
    bool fsF = false, fsL = false, feF = false, feL = false;
    for (int v = 0; v < static_cast<int>(VP.size()); ++v) {
        const RoadPointNew* p = VertexPoint(v);
        if (!p) continue;
        if (!fsF && p == sFp) sF = v, fsF = true;
        if (!fsL && p == sLp) sL = v, fsL = true;
        if (!feF && p == eFp) eF = v, feF = true;
        if (!feL && p == eLp) eL = v, feL = true;
    }
    // Each pair costs the way along the start road to its exit end, the table's route, and the way along the
    // end road from its entry end: comparing the table's distances alone would turn back along a whole road
    // when the start or the end lies near the far end of its road.
    const int i = std::max(sr ? sr->IndexOf(start) : 0, 0);
    // IndexOf gives -1 for a point outside its road's list; the clamp then measures from the first
    // point.
    const int j = std::max(er ? er->IndexOf(end) : 0, 0);
    const int sLast = sr ? static_cast<int>(sr->roadPointList.size()) - 1 : 0;
    const int eLast = er ? static_cast<int>(er->roadPointList.size()) - 1 : 0;
    const float toSF = Along(sr, i, 0), toSL = Along(sr, i, sLast);
    const float fromEF = Along(er, 0, j), fromEL = Along(er, eLast, j);
    // The first letter names the end of the start road, the second that of the end road. With toSF
    // 90, toSL 10, fromEF 5, fromEL 45 and table distances 50 (fF), 60 (lF), 40 (fL) and 30 (lL),
    // the sums are 145, 75, 175 and 85. So (sL, eF) wins, although the table alone would favour
    // (sL, eL).
    const float fF = toSF + Distance(sF, eF) + fromEF, lF = toSL + Distance(sL, eF) + fromEF;
    const float fL = toSF + Distance(sF, eL) + fromEL, lL = toSL + Distance(sL, eL) + fromEL;
    // Ties keep the earlier pair of (sF, eF), (sL, eF), (sF, eL), (sL, eL).
    Ends e;
    e.m = fF > lF ? sL : sF;
    e.w = eF;
    float d = fF > lF ? lF : fF;
    if (d > fL) {
        e.m = sF;
        e.w = eL;
        d = fL;
    }
    if (d > lL) {
        e.m = sL;
        e.w = eL;
    }
    return e;
}

// Adds up the segments between the two indices: a = 3 and b = 0 are swapped and give segments 0-1,
// 1-2 and 2-3. Equal indices give 0.
float RoadPathInfo::Along(RoadInfoNew* road, int a, int b) {
    if (!road) return 0.f;
    if (b < a) std::swap(a, b);
    float sum = 0.f;
    for (int k = std::max(a, 0); k < b; ++k) {
        const RoadPointNew* p = road->PointAt(k);
        const RoadPointNew* q = road->PointAt(k + 1);
        if (p && q) sum += eng::distance(p->position, q->position);
    }
    return sum;
}

eng::vec2 RoadPathInfo::FindTwoWayShortCrosspoint(RoadPointNew* start, RoadPointNew* end) {
    // Missing input gives (0, 0), which is also a valid answer meaning the first point of both
    // roads.
    if (!start || !end || VP.empty()) return eng::vec2(0.f);
    Ends e = ChooseEnds(start, end);
    return eng::vec2(static_cast<float>(VP[static_cast<size_t>(e.m)].pointIndex),
                     static_cast<float>(VP[static_cast<size_t>(e.w)].pointIndex));
}

std::vector<RoadPointNew*> RoadPathInfo::Getpath(RoadPointNew* start, RoadPointNew* end) {
    std::vector<RoadPointNew*> out;
    if (!start || !end) return out;
    RoadInfoNew* sr = start->roadInfo.get();
    RoadInfoNew* er = end->roadInfo.get();
    if (!sr || !er) return out;
    if (sr != er) return showshortestpath(start, end);
    int i = sr->IndexOf(start), j = sr->IndexOf(end);
    if (i < 0) i = 0;
    if (j < 0) j = 0;
    // Both ends are included in either direction: i = 4 and j = 2 give points 4, 3, 2, and i = j
    // gives that single point.
    if (j < i)
        for (int k = i; k >= j; --k) out.push_back(sr->PointAt(k));
    else
        for (int k = i; k <= j; ++k) out.push_back(sr->PointAt(k));
    return out;
}

std::vector<RoadPointNew*> RoadPathInfo::showshortestpath(RoadPointNew* start, RoadPointNew* end) {
    std::vector<RoadPointNew*> out;
    if (!start || !end || VP.empty()) return out;
    RoadInfoNew* sr = start->roadInfo.get();
    RoadInfoNew* er = end->roadInfo.get();
    if (!sr || !er) return out;
    const Ends e = ChooseEnds(start, end);
    int i = sr->IndexOf(start), j = er->IndexOf(end);
    if (i < 0) i = 0;
    if (j < 0) j = 0;
    const int ns = static_cast<int>(sr->roadPointList.size());
    const int ne = static_cast<int>(er->roadPointList.size());

    out.push_back(start);
    // Only the points strictly between start and the exit end are added, as the vertex chain
    // supplies the end itself. On a road of 5 points left by its last one, i = 1 adds points 2 and
    // 3.
    if (VP[static_cast<size_t>(e.m)].pointIndex != 0) {
        for (int k = i + 1; k <= ns - 2; ++k) out.push_back(sr->PointAt(k));
    } else if (i >= 2) {
        for (int k = i - 1; k >= 1; --k) out.push_back(sr->PointAt(k));
    }

    // Follow the next hops; a table that never arrives gives no route rather than an endless walk.
    std::vector<int> chain{e.m};
    const int vertexCount = static_cast<int>(VP.size());
    for (int cur = e.m, steps = 0;; ++steps) {
        // A route without repeated vertices needs fewer hops than there are vertices, so reaching
        // this count means the table runs in a circle.
        if (steps >= vertexCount || cur < 0 || cur >= static_cast<int>(DP.size())) return {};
        const auto& pot = DP[static_cast<size_t>(cur)].Pot;
        if (e.w >= static_cast<int>(pot.size())) return {};
        // Pot[w] is the next vertex on the way from cur to w: if row 2 gives 5 for w = 7 and row 5
        // gives 7, the chain is 2, 5, 7.
        const int b = pot[static_cast<size_t>(e.w)];
        if (b < 0 || b >= vertexCount) return {};
        chain.push_back(b);
        if (b == e.w) break;
        cur = b;
    }

    std::vector<RoadPointNew*> pts;
    pts.reserve(chain.size());
    for (int v : chain) {
        RoadPointNew* p = VertexPoint(v);
        // The expansion below dereferences each point's road, so one unresolved vertex drops the
        // whole route, including the points already collected.
        if (!p || !p->roadInfo) {
            eng::Log::debug("Getpath: route vertex " + std::to_string(v) + " has no road point");
            return {};
        }
        pts.push_back(p);
    }
    for (size_t k = 1; k < pts.size(); ++k) {
        RoadPointNew* prev = pts[k - 1];
        RoadPointNew* cur = pts[k];
        RoadInfoNew* road = prev->roadInfo.get();
        // Two neighbouring vertices on one road mean driving its length; on different roads they
        // mean a step across a junction. For A's last, B's first, B's last and C's first, with 4
        // points on B, this adds A's last, B's points 0 to 2, B's last and C's first.
        if (road == cur->roadInfo.get()) {
            // Along a whole road; its arrival end comes with the next step.
            const int n = static_cast<int>(road->roadPointList.size());
            if (prev == road->First())
                for (int q = 0; q <= n - 2; ++q) out.push_back(road->PointAt(q));
            else
                for (int q = n - 1; q >= 1; --q) out.push_back(road->PointAt(q));
        } else {
            out.push_back(prev);
            // No later pair would add the arrival point of the final step.
            if (k == pts.size() - 1) out.push_back(cur);
        }
    }

    // The entry end is already in the route, so the walk starts one point further in. With 5
    // points and j = 2, entering by the last gives 3, 2 and entering by the first gives 1, 2; if
    // end is the entry end itself, nothing is added.
    if (VP[static_cast<size_t>(e.w)].pointIndex != 0) {
        for (int k = ne - 2; k >= j; --k) out.push_back(er->PointAt(k));
    } else {
        for (int k = 1; k <= j; ++k) out.push_back(er->PointAt(k));
    }
    return out;
}

}  // namespace city
