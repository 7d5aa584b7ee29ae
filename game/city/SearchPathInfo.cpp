/*
 * Answers route queries on the older road graph from stored tables. GetPath chooses one end of the
 * start road and one of the target road by table distance, GetCrossingPath follows the next hops
 * between them, and GetDetailPath fills in the points of a road the route runs along. Rows and
 * columns of pathInfo and pathDis are positions in roadPointList, so reordering that list
 * invalidates both tables.
 */
#include "game/city/SearchPathInfo.h"

#include <limits>

#include "engine/core/Fields.h"
#include "game/city/RoadInfo.h"

namespace city {

ENG_REGISTER(SearchPathInfo)

eng::Ref<SearchPathInfo> SearchPathInfo::instance;

void SearchPathInfo::reflect(eng::Reflect<SearchPathInfo>& r) {
    r.field("pathInfo", &SearchPathInfo::pathInfo)
        .field("pathDis", &SearchPathInfo::pathDis)
        .field("roadPointList", &SearchPathInfo::roadPointList)
        .field("flag", &SearchPathInfo::flag);
}

// Only a component with flag set can become the shared instance, and a later one does not replace
// it.
void SearchPathInfo::onCreate() {
    if (flag && !instance) instance = this;
}

int SearchPathInfo::GetRoadPointIndex(const RoadPointInfo* point) const {
    if (!point) return -1;
    for (size_t i = 0; i < roadPointList.size(); ++i)
        if (roadPointList[i].get() == point) return static_cast<int>(i);
    return -1;
}

// Infinity makes a pair outside the table lose to any finite distance. The column is checked
// against its own row, so rows may differ in length.
float SearchPathInfo::Dis(int v, int w) const {
    if (v < 0 || v >= static_cast<int>(pathDis.size())) return std::numeric_limits<float>::infinity();
    const auto& line = pathDis[static_cast<size_t>(v)].line;
    return w >= 0 && w < static_cast<int>(line.size()) ? line[static_cast<size_t>(w)]
                                                       : std::numeric_limits<float>::infinity();
}

// Reads row a, column t for the vertex after a on the way to t. With pathInfo[0].line[3] = 2 and
// pathInfo[2].line[3] = 3, going from 0 to 3 gives {0, 2, 3}. When s equals t the result is {s}
// and the tables are not read.
std::vector<int> SearchPathInfo::GetCrossingPath(int s, int t) const {
    std::vector<int> chain{s};
    const int n = static_cast<int>(roadPointList.size());
    for (int a = s, steps = 0; a != t; ++steps) {
        // A chain without repeats has fewer than n hops, so reaching n steps means that the next
        // hops run in a circle.
        if (steps >= n || a < 0 || a >= static_cast<int>(pathInfo.size())) return {};
        const auto& line = pathInfo[static_cast<size_t>(a)].line;
        if (t < 0 || t >= static_cast<int>(line.size())) return {};
        a = line[static_cast<size_t>(t)];
        if (a < 0 || a >= n) return {};
        chain.push_back(a);
    }
    return chain;
}

void SearchPathInfo::GetDetailPath(std::vector<RoadPointInfo*>& path, RoadPointInfo* a,
                                   RoadPointInfo* b) const {
    RoadPointInfo* prev = nullptr;
    RoadPointInfo* cur = a;
    // A road has no more points than its list; stop there when the links never reach b.
    const RoadInfo* road = a ? a->roadInfo.get() : nullptr;
    const size_t limit = road ? road->roadPointList.size() : 0;
    for (size_t steps = 0; cur && cur != b && steps <= limit; ++steps) {
        path.push_back(cur);
        RoadPointInfo* next = nullptr;
        for (const auto& l : cur->linkPoint) {
            RoadPointInfo* p = l.get();
            // Leaving out prev keeps the walk from turning back, and the road test keeps it from
            // leaving over a crossing.
            if (p && p != prev && p->roadInfo.get() == cur->roadInfo.get()) {
                next = p;
                break;
            }
        }
        prev = cur;
        cur = next;
    }
}

void SearchPathInfo::GetPath(std::vector<RoadPointInfo*>& path, RoadPointInfo* startPoint,
                             RoadPointInfo* targetPoint) {
    path.clear();
    if (!startPoint || !targetPoint) return;
    RoadInfo* sr = startPoint->roadInfo.get();
    RoadInfo* tr = targetPoint->roadInfo.get();
    if (!sr || !tr) return;
    auto indexIn = [](const RoadInfo* road, const RoadPointInfo* p) {
        for (size_t i = 0; i < road->roadPointList.size(); ++i)
            if (road->roadPointList[i].get() == p) return static_cast<int>(i);
        return -1;
    };
    const int i = indexIn(sr, startPoint), j = indexIn(tr, targetPoint);
    if (i < 0 || j < 0) return;
    // On one road no table is needed. From index 5 to 2 the loop adds 5, 4 and 3, and the line
    // after it adds 2; with equal indices only that last line adds a point.
    if (sr == tr) {
        for (int k = i; k != j; k += j > i ? 1 : -1) path.push_back(sr->At(k));
        path.push_back(sr->At(j));
        return;
    }
    const int sEnds[2] = {sr->FirstEndIndex(), sr->LastEndIndex()};
    const int tEnds[2] = {tr->FirstEndIndex(), tr->LastEndIndex()};
    int bestS = -1, bestT = -1, bestSi = 0, bestTi = 0;
    float best = std::numeric_limits<float>::infinity();
    for (int a = 0; a < 2; ++a)
        for (int b = 0; b < 2; ++b) {
            const int s = GetRoadPointIndex(sr->At(sEnds[a])), t = GetRoadPointIndex(tr->At(tEnds[b]));
            // A road end that is not among the vertices has no table row, so its pairs are passed
            // over.
            if (s < 0 || t < 0) continue;
            // The earlier pair stays on equal distances.
            if (bestS < 0 || Dis(s, t) < best) {
                // The first usable pair is taken even at infinite distance, so the next hops are
                // still tried when no distance is known.
                best = Dis(s, t);
                bestS = s, bestT = t, bestSi = sEnds[a], bestTi = tEnds[b];
            }
        }
    if (bestS < 0) return;
    const std::vector<int> chain = GetCrossingPath(bestS, bestT);
    if (chain.empty()) return;
    // Stops short of bestSi, because the chain loop adds that end itself. Starting at index 3 with
    // bestSi 0, this adds 3, 2 and 1.
    for (int k = i; k != bestSi; k += bestSi > i ? 1 : -1) path.push_back(sr->At(k));
    for (size_t c = 0; c + 1 < chain.size(); ++c) {
        RoadPointInfo* a = roadPointList[static_cast<size_t>(chain[c])].get();
        RoadPointInfo* b = roadPointList[static_cast<size_t>(chain[c + 1])].get();
        // Drops the points gathered so far, so that the caller gets an empty route and not half of
        // one.
        if (!a || !b) return path.clear();
        // Two successive vertices on the same road need the points between them; otherwise the hop
        // joins two roads and a alone is enough. Either way b is left for the next round or for
        // the final stretch.
        if (a->roadInfo.get() == b->roadInfo.get())
            GetDetailPath(path, a, b);
        else
            path.push_back(a);
    }
    for (int k = bestTi; k != j; k += j > bestTi ? 1 : -1) path.push_back(tr->At(k));
    path.push_back(targetPoint);
}

}  // namespace city
