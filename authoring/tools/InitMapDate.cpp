/*
 * Turns a list of roads into a linked graph with a block grid. InitMap runs the whole chain, and
 * its steps hand results on through each road's roadPointList: dense samples serve the grid, then
 * give way to the lasting points that are linked. The order therefore matters. The frame step
 * repeats only the last two stages, owners and links, on rList; InitDirection stands outside the
 * chain.
 */
#include "authoring/tools/InitMapDate.h"

#include <algorithm>
#include <cmath>

#include "authoring/tools/ToolSupport.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/math/Math.h"

namespace city {

ENG_REGISTER(InitMapDate)

void InitMapDate::reflect(eng::Reflect<InitMapDate>& r) {
    r.editMode()
        .field("runFlag", &InitMapDate::runFlag)
        .field("mapDate", &InitMapDate::mapDate)
        .field("rList", &InitMapDate::rList)
        .field("gRoadPoint", &InitMapDate::gRoadPoint)
        .field("addRoadInfoFlag", &InitMapDate::addRoadInfoFlag)
        .field("linkRoadDis", &InitMapDate::linkRoadDis);
}

void InitMapDate::onFrame() {
    if (runFlag) {
        runFlag = false;
        eng::Log::debug("run InitMapDate");
    }
    if (addRoadInfoFlag) {
        addRoadInfoFlag = false;
        eng::Log::debug("addRoadInfoFlag");
        // Owners come before links because LinkRoad recognises a point's own road by roadInfo.
        // Without it a road end would find itself at distance 0 and link to itself.
        AddRoadInfo(rList.get());
        LinkRoadPoint(rList.get());
    }
}

void InitMapDate::InitMap(RoadInfoList* roadList, BlockMapDate* blockMap) {
    GenerateRoadPointByDistance* gen = gRoadPoint.get();
    if (!roadList || !blockMap || !gen) {
        eng::Log::error("InitMapDate: the road list, the block map and gRoadPoint must be set");
        return;
    }
    // The grid is filled from points alone, so a long straight road with just its two ends would
    // miss the blocks between them. The samples close that gap.
    gen->GeneratePoint(roadList);
    InitRoadInfo(roadList);
    InitMapBlockDate(roadList, blockMap);
    // The samples have served the grid by now; left in, they would become graph points when the
    // roads are linked.
    gen->ClearSamples();
    gen->GeneRateStraitPoint(roadList);
    // The set of points has changed, so the lists are collected again before owners and links are
    // derived from them.
    InitRoadInfo(roadList);
    AddRoadInfo(roadList);
    LinkRoadPoint(roadList);
}

void InitMapDate::InitRoadInfo(RoadInfoList* roadList) {
    if (!roadList) return;
    for (const auto& ref : roadList->roadInfoList) {
        RoadInfo* road = ref.get();
        if (!road) continue;
        eng::Node* obj = road->node();
        if (road->straitRoadFlag) {
            auto& list = road->roadPointList;
            // Distances are measured from the first listed point, so a straight road must already
            // have one; otherwise it is left as it is.
            if (list.empty() || !list[0]) continue;
            const eng::vec3 origin = list[0]->Position();
            for (int c = 0; c < obj->childCount(); ++c) {
                RoadPointInfo* p = obj->child(c)->find<RoadPointInfo>();
                if (!p || std::any_of(list.begin(), list.end(), [&](auto& x) { return x.get() == p; }))
                    continue;
                // Keep the list ordered by distance from its first point; a point farther than every entry
                // stays out.
                const float d = eng::distance(p->Position(), origin);
                // Starts at 1 so that the first end keeps its place. With entries at distances 0
                // and 100, a point at 30 goes in before the 100, giving 0, 30, 100.
                for (size_t k = 1; k < list.size(); ++k) {
                    if (list[k] && eng::distance(list[k]->Position(), origin) > d) {
                        list.insert(list.begin() + static_cast<long>(k), eng::Ref<RoadPointInfo>(p));
                        break;
                    }
                }
            }
        } else {
            // Curves are rebuilt from the names, counting up from RoadPoint0, whatever the sibling
            // order. The first gap ends the list: with points 0, 1 and 3 present it holds just
            // two.
            road->roadPointList.clear();
            for (int a = 0; a < obj->childCount(); ++a) {
                eng::Node* n = obj->findChild("RoadPoint" + std::to_string(a));
                RoadPointInfo* p = n ? n->find<RoadPointInfo>() : nullptr;
                if (!p) {
                    eng::Log::error("road " + obj->name() + ": point RoadPoint" + std::to_string(a) +
                                    " is missing");
                    break;
                }
                road->roadPointList.emplace_back(p);
            }
        }
    }
}

void InitMapDate::InitMapBlockDate(RoadInfoList* roadList, BlockMapDate* map) {
    map->blockLine.clear();
    // Blocks are 100 units wide and a partial block is dropped: a span of 250 gives 2. Spans under
    // 100, reversed ones included, give 0, which keeps a negative count from turning into a huge
    // size in resize.
    const int rows = map->endY - map->startY >= 100 ? (map->endY - map->startY) / 100 : 0;
    const int cols = map->endX - map->startX >= 100 ? (map->endX - map->startX) / 100 : 0;
    map->blockLine.resize(static_cast<size_t>(rows));
    for (auto& row : map->blockLine) row.blockLine.resize(static_cast<size_t>(cols));
    if (!roadList) return;
    for (const auto& ref : roadList->roadInfoList) {
        RoadInfo* road = ref.get();
        if (!road) continue;
        const int n = static_cast<int>(road->roadPointList.size());
        // Curves leave out their first and last entries: with 6 points a straight road uses 0 to
        // 5, a curve 1 to 4.
        const int from = road->straitRoadFlag ? 0 : 1, to = road->straitRoadFlag ? n - 1 : n - 2;
        for (int k = from; k <= to; ++k) {
            RoadPointInfo* p = road->At(k);
            if (!p) continue;
            BlockDate* b = map->GetBlockDate(p->Position());
            if (!b) {
                const eng::vec3 at = p->Position();
                eng::Log::error("road " + tools::roadName(*road) + " leaves the block grid at (" +
                                std::to_string(at.x) + ", " + std::to_string(at.z) + ")");
                // The rest of this road is not registered, even if it comes back into the grid;
                // blocks entered earlier keep it.
                break;
            }
            // Neighbouring points often share a block, so the road is added only if it is not
            // there yet.
            if (std::none_of(b->roadList.begin(), b->roadList.end(),
                             [&](auto& x) { return x.get() == road; }))
                b->roadList.emplace_back(road);
        }
    }
}

void InitMapDate::AddRoadInfo(RoadInfoList* roadList) {
    if (!roadList) return;
    for (const auto& ref : roadList->roadInfoList) {
        RoadInfo* road = ref.get();
        if (!road) continue;
        for (auto& p : road->roadPointList)
            if (p && !p->roadInfo) {
                eng::Node* parent = p->node()->parent();
                p->roadInfo = parent ? parent->find<RoadInfo>() : nullptr;
            }
    }
}

// Gives p a link to each end of another road closer than linkRoadDis; at exactly that distance
// there is no link. Only p's list changes here, so the opposite link has to come from a call for
// the other end.
void InitMapDate::LinkRoad(RoadPointInfo* p, RoadInfoList* roadList) {
    for (const auto& ref : roadList->roadInfoList) {
        RoadInfo* r = ref.get();
        if (!r || r == p->roadInfo.get()) continue;
        for (RoadPointInfo* end : {tools::firstEnd(*r), tools::lastEnd(*r)})
            if (end && eng::distance(end->Position(), p->Position()) < linkRoadDis)
                p->linkPoint.emplace_back(end);
    }
}

void InitMapDate::LinkRoadPoint(RoadInfoList* roadList) {
    if (!roadList) return;
    for (const auto& ref : roadList->roadInfoList) {
        RoadInfo* road = ref.get();
        if (!road) continue;
        const int n = static_cast<int>(road->roadPointList.size());
        // Linking appends, so old links go first. This covers the whole list, so points outside
        // the range linked below end up with none.
        for (auto& p : road->roadPointList)
            if (p) {
                p->linkPoint.clear();
                p->roadDistance.clear();
            }
        const int first = road->FirstEndIndex(), last = road->LastEndIndex();
        if (last <= first) {
            eng::Log::error("road " + tools::roadName(*road) + " has fewer than two road points");
            continue;
        }
        for (int k = first; k <= last; ++k) {
            RoadPointInfo* q = road->At(k);
            if (!q) continue;
            // Inner points get the previous and the next point, in that order; each end gets its
            // single neighbour, and joined ends follow after it.
            if (k > first) q->linkPoint.emplace_back(road->At(k - 1));
            if (k < last) q->linkPoint.emplace_back(road->At(k + 1));
        }
        LinkRoad(road->At(first), roadList);
        LinkRoad(road->At(last), roadList);
        // Runs after all links of this road are in place, so roadDistance[i] belongs to
        // linkPoint[i]. An empty link stores 0 to keep the two lists in step.
        for (int k = first; k <= last; ++k) {
            RoadPointInfo* q = road->At(k);
            if (!q) continue;
            for (auto& l : q->linkPoint)
                q->roadDistance.push_back(l ? eng::distance(q->Position(), l->Position()) : 0.f);
        }
        (void)n;
    }
}

void InitMapDate::InitDirection(RoadInfoList* roadList) {
    if (!roadList) return;
    for (const auto& ref : roadList->roadInfoList) {
        RoadInfo* road = ref.get();
        if (!road || !road->straitRoadFlag || road->roadPointList.empty()) continue;
        RoadPointInfo* first = road->roadPointList.front().get();
        RoadPointInfo* last = road->roadPointList.back().get();
        if (!first || !last) continue;
        // One direction for the whole road, pointing from the back of the list to the front: with
        // the first point at z 0 and the last at z 50 it is (0, 0, -1).
        const eng::vec3 f = eng::safeNormal(first->Position() - last->Position());
        for (auto& p : road->roadPointList) {
            if (!p) continue;
            p->node()->setRot(eng::identityRot());
            p->node()->setFwd(f);
            p->node()->setLocalScale(eng::vec3(1.f));
        }
    }
}

}  // namespace city
