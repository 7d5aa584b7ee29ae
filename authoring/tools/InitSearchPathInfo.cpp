/*
 * Builds an all-pairs route table over the road ends and answers point-to-point queries from it.
 * The build takes two frames: runFlag makes sure the road root has a SearchPathInfo, and
 * nextFrameFlag then fills it from the CrossingPoint links, which must already be in place. A
 * query starts in GetPathFinal, which picks the road ends to use, calls GetPath for the chain of
 * ends and lets GetDetailPath expand that chain. The queries share path and detailPath, so a new
 * one replaces the last result.
 */
#include "authoring/tools/InitSearchPathInfo.h"

#include <limits>

#include "authoring/tools/ToolSupport.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "game/city/CrossingPoint.h"

namespace city {

ENG_REGISTER(InitSearchPathInfo)

void InitSearchPathInfo::reflect(eng::Reflect<InitSearchPathInfo>& r) {
    r.editMode()
        .field("runFlag", &InitSearchPathInfo::runFlag)
        .field("nextFrameFlag", &InitSearchPathInfo::nextFrameFlag)
        .field("initMap", &InitSearchPathInfo::initMap)
        .field("roadInfo", &InitSearchPathInfo::roadInfo)
        .field("searchPath", &InitSearchPathInfo::searchPath)
        .field("startPoint", &InitSearchPathInfo::startPoint)
        .field("targetPoint", &InitSearchPathInfo::targetPoint)
        .field("path", &InitSearchPathInfo::path)
        .field("detailPath", &InitSearchPathInfo::detailPath);
}

void InitSearchPathInfo::onFrame() {
    // Tested before runFlag, so the tables are filled one frame after the component was added
    // rather than in the same frame.
    if (nextFrameFlag) {
        nextFrameFlag = false;
        eng::Node* root = initMap && initMap->roadRoot ? initMap->roadRoot.get() : nullptr;
        searchPath = root ? root->find<SearchPathInfo>() : nullptr;
        InitSearchPath();
    }
    if (runFlag) {
        runFlag = false;
        eng::Node* root = initMap && initMap->roadRoot ? initMap->roadRoot.get() : nullptr;
        if (!root) {
            eng::Log::error("InitSearchPathInfo: initMap and its roadRoot must be set");
            return;
        }
        // A root without a road list is not caught here; InitSearchPath reports it in the next
        // frame.
        roadInfo = root->find<RoadInfoList>();
        if (!root->find<SearchPathInfo>()) root->add<SearchPathInfo>();
        nextFrameFlag = true;
    }
}

void InitSearchPathInfo::InitSearchPath() {
    SearchPathInfo* sp = searchPath.get();
    RoadInfoList* list = roadInfo.get();
    if (!sp || !list) {
        eng::Log::error("InitSearchPathInfo: the route tables or the road list are missing");
        return;
    }
    sp->roadPointList.clear();
    for (const auto& ref : list->roadInfoList)
        if (RoadInfo* road = ref.get()) {
            // Two vertices per road, first end then last. A null road reference takes no vertices,
            // so it shifts the numbers of the roads after it.
            sp->roadPointList.emplace_back(tools::firstEnd(*road));
            sp->roadPointList.emplace_back(tools::lastEnd(*road));
        }
    // Has to follow the vertex list, whose size sets the dimensions of both tables.
    InitPathInfo();
    const int n = static_cast<int>(sp->roadPointList.size());
    // Infinity means no known route. The diagonal starts that way too, not at zero.
    for (auto& row : sp->pathDis)
        row.line.assign(static_cast<size_t>(n), std::numeric_limits<float>::infinity());
    for (int v = 0; v < n; ++v) {
        RoadPointInfo* p = sp->roadPointList[static_cast<size_t>(v)].get();
        CrossingPoint* cp = p ? p->node()->find<CrossingPoint>() : nullptr;
        if (!cp) continue;
        for (size_t k = 0; k < cp->linkPoint.size(); ++k) {
            const int w = sp->GetRoadPointIndex(cp->linkPoint[k].get());
            if (w < 0) {
                eng::Log::error("InitSearchPathInfo: " + p->node()->path() +
                                " links a point that is no road end");
                continue;
            }
            // Links are one-way entries from v to w; if the same end is linked twice, the later
            // distance stands.
            sp->pathDis[static_cast<size_t>(v)].line[static_cast<size_t>(w)] =
                k < cp->linkDis.size() ? cp->linkDis[k] : 0.f;
        }
    }
    // The next hop starts as the destination itself, even for ends that are not linked, so only an
    // infinite distance tells that there is no route.
    for (auto& row : sp->pathInfo)
        for (int j = 0; j < n; ++j) row.line[static_cast<size_t>(j)] = j;
    // Floyd-Warshall: after each outer pass the table holds the shortest routes whose intermediate
    // ends are among those tried so far. That holds only with mid as the outermost loop. The work
    // grows with the cube of n.
    for (int mid = 0; mid < n; ++mid)
        for (int from = 0; from < n; ++from)
            for (int to = 0; to < n; ++to) {
                auto& d = sp->pathDis[static_cast<size_t>(from)].line;
                const float via = d[static_cast<size_t>(mid)] +
                                  sp->pathDis[static_cast<size_t>(mid)].line[static_cast<size_t>(to)];
                // The strict test keeps the earlier route on a tie and leaves pairs without a
                // route alone, since infinity is not greater than infinity.
                if (d[static_cast<size_t>(to)] > via) {
                    d[static_cast<size_t>(to)] = via;
                    // The first step towards to is now the first step towards mid. If the direct
                    // link is 30 and the legs over mid are 12 and 10, the distance becomes 22 and
                    // the hop is copied from the entry for mid.
                    sp->pathInfo[static_cast<size_t>(from)].line[static_cast<size_t>(to)] =
                        sp->pathInfo[static_cast<size_t>(from)].line[static_cast<size_t>(mid)];
                }
            }
}

void InitSearchPathInfo::InitPathInfo() {
    SearchPathInfo* sp = searchPath.get();
    const int n = static_cast<int>(sp->roadPointList.size());
    sp->pathInfo.assign(static_cast<size_t>(n), TwoDimIntArray(n));
    sp->pathDis.assign(static_cast<size_t>(n), TwoDimFloatArray(n));
}

void InitSearchPathInfo::GetPath(RoadPointInfo* start, RoadPointInfo* target) {
    SearchPathInfo* sp = searchPath.get();
    path.clear();
    if (!sp || !start || !target) return;
    const int s = sp->GetRoadPointIndex(start), t = sp->GetRoadPointIndex(target);
    eng::Log::debug(std::to_string(s) + " " + std::to_string(t));
    if (s < 0 || t < 0) return;
    path.emplace_back(start);
    std::string line = "Path From " + start->node()->name() + " to " + target->node()->name() + " : " +
                       start->node()->name();
    const std::vector<int> chain = sp->GetCrossingPath(s, t);
    // With no chain, path holds just start and detailPath gets nothing from this call.
    if (chain.empty()) return;
    // The first and last entries of the chain are skipped because start and target are added
    // directly.
    for (size_t k = 1; k + 1 < chain.size(); ++k) {
        RoadPointInfo* v = sp->roadPointList[static_cast<size_t>(chain[k])].get();
        path.emplace_back(v);
        line += " -> " + (v ? v->node()->name() : std::string("?"));
    }
    path.emplace_back(target);
    line += " -> " + target->node()->name();
    eng::Log::debug(line);
    GetDetailPath();
}

// Appends to detailPath without clearing it: GetPathFinal has already stored the walk to the first
// road end there.
void InitSearchPathInfo::GetDetailPath() {
    for (size_t k = 0; k + 1 < path.size(); ++k) {
        RoadPointInfo* a = path[k].get();
        RoadPointInfo* b = path[k + 1].get();
        if (!a || !b) continue;
        // A hop from one road to another has no points in between, so only its near side is added;
        // the far side is left to the next pair or to the final push.
        if (a->roadInfo.get() != b->roadInfo.get()) {
            detailPath.emplace_back(a);
            continue;
        }
        std::vector<RoadPointInfo*> run;
        if (SearchPathInfo* sp = searchPath.get()) sp->GetDetailPath(run, a, b);
        for (RoadPointInfo* p : run) detailPath.emplace_back(p);
    }
    if (!path.empty()) detailPath.push_back(path.back());
}

void InitSearchPathInfo::GetPathFinal(RoadPointInfo* start, RoadPointInfo* target) {
    detailPath.clear();
    SearchPathInfo* sp = searchPath.get();
    if (!sp || !start || !target) return;
    RoadInfo* sr = start->roadInfo.get();
    RoadInfo* tr = target->roadInfo.get();
    if (!sr || !tr) return;
    auto indexIn = [](const RoadInfo* r, const RoadPointInfo* p) {
        for (size_t i = 0; i < r->roadPointList.size(); ++i)
            if (r->roadPointList[i].get() == p) return static_cast<int>(i);
        return -1;
    };
    const int i = indexIn(sr, start), j = indexIn(tr, target);
    // A point that its own road does not list ends the query with detailPath empty.
    if (i < 0 || j < 0) return;
    if (sr == tr) {
        // Walks up or down the shared road without using the tables: i = 2 and j = 5 adds points
        // 2, 3, 4 and then the target; i equal to j adds the target alone.
        for (int k = i; k != j; k += j > i ? 1 : -1) detailPath.emplace_back(sr->At(k));
        detailPath.emplace_back(target);
        return;
    }
    // Equal distances keep the earlier pair of (first, first), (first, last), (last, first), (last, last).
    const int se[2] = {sr->FirstEndIndex(), sr->LastEndIndex()};
    const int te[2] = {tr->FirstEndIndex(), tr->LastEndIndex()};
    int bs = -1, bt = -1;
    float best = 0.f;
    for (int a : se)
        for (int b : te) {
            const float d = sp->Dis(sp->GetRoadPointIndex(sr->At(a)), sp->GetRoadPointIndex(tr->At(b)));
            // The bs < 0 test accepts the first pair whatever its distance, so bs and bt are set
            // even when no pair is connected.
            if (bs < 0 || d < best) bs = a, bt = b, best = d;
        }
    // Stops short of bs because GetPath supplies that end: from i = 4 to bs = 1 it adds 4, 3 and
    // 2.
    for (int k = i; k != bs; k += bs > i ? 1 : -1) detailPath.emplace_back(sr->At(k));
    GetPath(sr->At(bs), tr->At(bt));
    // Starts one past bt, which GetPath has already added, and stops before j: bt = 1 and j = 4
    // adds 2 and 3. Without the j != bt test, k would start at bt - 1 and move away from j.
    for (int k = bt + (j > bt ? 1 : -1); j != bt && k != j; k += j > bt ? 1 : -1)
        detailPath.emplace_back(tr->At(k));
}

}  // namespace city
