/*
 * Computes, for each pair of road ends, the shortest distance and the first hop towards the
 * target, and separately audits finished tables. Build seeds a distance matrix with road lengths
 * and crossing links, then relaxes it; Check reads the tables without changing them. Both number
 * vertices by position in the road list, so tables fit only a list in the order they were built
 * from. Build reports bad roads and links but not unreachable ends, so Check has to run on its
 * result to find those. Both judge success by whether errors grew, so messages already in it do no
 * harm.
 */
#include "authoring/bake/RoadPathBuilder.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace city::bake {

namespace {
constexpr float kInf = std::numeric_limits<float>::infinity();

// Messages must be able to name a broken list entry, so a null road or one without a node becomes
// "?".
std::string roadName(const RoadInfoNew* r) {
    return r && r->node() ? r->node()->name() : "?";
}

// The vertex of a road end: 2i for road i's first point, 2i + 1 for its last; -1 for any other point.
int vertexOf(const roadInfoListNew& roads, const RoadPointNew* p) {
    RoadInfoNew* road = p ? p->roadInfo.get() : nullptr;
    if (!road) return -1;
    // The road is matched by pointer, so a point whose road is not in this list gives -1, whatever
    // the road is called.
    for (size_t i = 0; i < roads.roadList.size(); ++i)
        if (roads.roadList[i].get() == road) {
            const int k = road->IndexOf(p);
            if (k == 0) return static_cast<int>(2 * i);
            if (k == static_cast<int>(road->roadPointList.size()) - 1) return static_cast<int>(2 * i + 1);
            return -1;
        }
    return -1;
}
}  // namespace

bool RoadPathBuilder::Build(const roadInfoListNew& roads, RoadPathInfo& paths,
                            std::vector<std::string>& errors, const Where& where) {
    // The tables are filled even when the result is false, with the faulty road or link left out,
    // so the caller must test the result before using them.
    const size_t before = errors.size();
    auto at = [&](const RoadInfoNew* road) { return where ? where(road) : std::string(); };
    const int r = static_cast<int>(roads.roadList.size());
    const int n = 2 * r;
    paths.VP.assign(static_cast<size_t>(n), VPoint());
    paths.DP.assign(static_cast<size_t>(n), DP());
    for (auto& row : paths.DP) {
        // Infinity stands for no route and -1 for no next hop. Infinity plus a length is still
        // infinity, so an unknown leg can never win a comparison below.
        row.Dis.assign(static_cast<size_t>(n), kInf);
        row.Pot.assign(static_cast<size_t>(n), -1);
    }
    // Enters a two-way connection, keeping the shorter of several between the same ends: 12 and
    // then 9 leaves 9, and so does 9 and then 12. Writing both directions at once keeps the table
    // symmetric, and a link stored at both of its ends is simply entered twice.
    auto edge = [&](int a, int b, float w) {
        auto& d = paths.DP[static_cast<size_t>(a)].Dis[static_cast<size_t>(b)];
        if (w < d) {
            d = w;
            paths.DP[static_cast<size_t>(b)].Dis[static_cast<size_t>(a)] = w;
            paths.DP[static_cast<size_t>(a)].Pot[static_cast<size_t>(b)] = b;
            paths.DP[static_cast<size_t>(b)].Pot[static_cast<size_t>(a)] = a;
        }
    };
    for (int i = 0; i < r; ++i) {
        RoadInfoNew* road = roads.RoadAt(i);
        const int last = road ? static_cast<int>(road->roadPointList.size()) - 1 : -1;
        // Both vertices are filled in before the road is judged, so a bad road still takes its two
        // numbers and later roads keep theirs.
        paths.VP[static_cast<size_t>(2 * i)] = VPoint(i, 0);
        paths.VP[static_cast<size_t>(2 * i + 1)] = VPoint(i, last < 0 ? 0 : last);
        if (last < 1) {
            errors.push_back(at(road) + "road " + roadName(road) + " has fewer than two points");
            continue;
        }
        edge(2 * i, 2 * i + 1, road->Length());
    }
    // The zero diagonal is in place before the links are read, so a link from a vertex to itself
    // fails the strict test in edge and cannot replace the hop v.
    for (int v = 0; v < n; ++v) {
        paths.DP[static_cast<size_t>(v)].Dis[static_cast<size_t>(v)] = 0.f;
        paths.DP[static_cast<size_t>(v)].Pot[static_cast<size_t>(v)] = v;
    }
    for (int i = 0; i < r; ++i) {
        RoadInfoNew* road = roads.RoadAt(i);
        if (!road || road->roadPointList.size() < 2) continue;
        for (int side = 0; side < 2; ++side) {
            RoadPointNew* p = side == 0 ? road->First() : road->Last();
            for (int s = 1; s < p->SlotCount() && s <= 3; ++s) {
                RoadPointNew* q = p->GetLinkPoint(s);
                if (!q) continue;
                const int w = vertexOf(roads, q);
                if (w < 0) {
                    errors.push_back(at(road) + "road " + roadName(road) +
                                     ": a crossing slot leads to a point that is no road end");
                    continue;
                }
                // A slot beyond the end of roadDistance costs 0, so the two ends are still
                // connected.
                const float d = static_cast<size_t>(s) < p->roadDistance.size()
                                    ? p->roadDistance[static_cast<size_t>(s)]
                                    : 0.f;
                // The side picks the vertex: the last point of road 3 is 2 * 3 + 1 = 7.
                edge(2 * i + side, w, d);
            }
        }
    }
    // Floyd-Warshall; the strict test keeps the route found first on ties.
    for (int mid = 0; mid < n; ++mid)
        for (int from = 0; from < n; ++from) {
            const float dm = paths.DP[static_cast<size_t>(from)].Dis[static_cast<size_t>(mid)];
            if (dm == kInf) continue;
            auto& row = paths.DP[static_cast<size_t>(from)];
            const auto& mrow = paths.DP[static_cast<size_t>(mid)].Dis;
            for (int to = 0; to < n; ++to) {
                const float via = dm + mrow[static_cast<size_t>(to)];
                if (row.Dis[static_cast<size_t>(to)] > via) {
                    row.Dis[static_cast<size_t>(to)] = via;
                    // The way to the target starts like the way to mid, so its first hop is
                    // copied. With hops 0-1, 1-2 and 2-3, mid 1 sets the hop from 0 to 2 to 1, and
                    // mid 2 then copies that 1 for the target 3.
                    row.Pot[static_cast<size_t>(to)] = row.Pot[static_cast<size_t>(mid)];
                }
            }
        }
    return errors.size() == before;
}

bool RoadPathBuilder::Check(const roadInfoListNew& roads, const RoadPathInfo& paths,
                            std::vector<std::string>& errors, const Where& where) {
    const size_t before = errors.size();
    const int n = static_cast<int>(paths.VP.size());
    // The sizes have to agree before anything is indexed, since the loops below use vertex numbers
    // derived from both the tables and the road list.
    if (n != 2 * static_cast<int>(roads.roadList.size()) || static_cast<int>(paths.DP.size()) != n) {
        errors.push_back("route tables: " + std::to_string(n) + " vertices for " +
                         std::to_string(roads.roadList.size()) + " roads");
        return false;
    }
    auto name = [&](int v) {
        const RoadInfoNew* road = roads.RoadAt(paths.VP[static_cast<size_t>(v)].roadIndex);
        return roadName(road) + (v % 2 ? " (last end)" : " (first end)");
    };
    // Each message names where the road of its first vertex was authored.
    auto at = [&](int v) {
        return where ? where(roads.RoadAt(paths.VP[static_cast<size_t>(v)].roadIndex)) : std::string();
    };
    for (int v = 0; v < n; ++v)
        for (int w = 0; w < n; ++w) {
            // The tolerance is 0.001 for distances up to 1 and a thousandth of the distance above
            // that, so 500 one way may differ by 0.5 the other way.
            const float d = paths.Distance(v, w);
            if (std::fabs(d - paths.Distance(w, v)) > 1e-3f * std::max(1.f, d) &&
                !(std::isinf(d) && std::isinf(paths.Distance(w, v))))
                errors.push_back(at(v) + "route tables: " + name(v) + " and " + name(w) +
                                 " differ by direction");
            if (std::isinf(d)) {
                errors.push_back(at(v) + "route tables: no route from " + name(v) + " to " + name(w));
                continue;
            }
            // Following the next hops arrives within the vertex count.
            int cur = v, steps = 0;
            // The step limit ends the walk when the hops run in a circle. A hop of -1 or one
            // outside the table also leaves the loop short of w, so both cases end in the same
            // message.
            while (cur != w && steps <= n) {
                cur = paths.DP[static_cast<size_t>(cur)].Pot[static_cast<size_t>(w)];
                if (cur < 0 || cur >= n) break;
                ++steps;
            }
            if (cur != w)
                errors.push_back(at(v) + "route tables: the next hops from " + name(v) + " never reach " +
                                 name(w));
        }
    // Directly connected vertices are one hop apart unless a detour is shorter, which is an authoring error.
    for (size_t i = 0; i < roads.roadList.size(); ++i) {
        // If road 2 is 120 long but other hops join its ends in 90, the hop from 4 to 5 is no
        // longer 5 and the road is reported. A detour of equal length passes, because Build
        // replaces a route only by a shorter one.
        if (paths.DP[2 * i].Pot[2 * i + 1] != static_cast<int>(2 * i + 1))
            errors.push_back(at(static_cast<int>(2 * i)) + "route tables: a detour is shorter than road " +
                             name(static_cast<int>(2 * i)));
        RoadInfoNew* road = roads.RoadAt(static_cast<int>(i));
        if (!road || road->roadPointList.size() < 2) continue;
        for (int side = 0; side < 2; ++side) {
            const RoadPointNew* p = side == 0 ? road->First() : road->Last();
            const int v = static_cast<int>(2 * i) + side;
            for (int s = 1; s < p->SlotCount() && s <= 3; ++s) {
                // An empty slot or a link to a point that is no road end gives -1 and is passed
                // over; Build reports the latter.
                const int w = vertexOf(roads, p->GetLinkPoint(s));
                if (w >= 0 && paths.DP[static_cast<size_t>(v)].Pot[static_cast<size_t>(w)] != w)
                    errors.push_back(at(v) + "route tables: a detour is shorter than the hop from " +
                                     name(v) + " to " + name(w));
            }
        }
    }
    // One broken link can spoil a great many pairs, so only the first 20 messages of this call are
    // kept. The cut leaves more than before, so the result is still false.
    if (errors.size() - before > 20) errors.resize(before + 20);
    return errors.size() == before;
}

}  // namespace city::bake
