/*
 * Checks a baked city and appends one message to the caller's error list for each problem found,
 * without changing the city. The checks keep no state between them and can run in any order. They
 * share a walk over the grid's blocks that visits nothing when there is no grid; the collectables
 * check alone reports that absence. The footprint and wall checks return silently when an input
 * they need is null, so an empty error list can also mean that a check did not run.
 */
#include "authoring/bake/BlockChecks.h"

#include <algorithm>
#include <cmath>

#include "authoring/bake/BlockBake.h"
#include "authoring/bake/LotPlan.h"
#include "authoring/bake/PlacementCsv.h"
#include "engine/core/World.h"
#include "game/city/BlockMapDateNew.h"
#include "game/city/BuildingMatPoolList.h"
#include "game/city/BuildingPoolList.h"
#include "game/city/CityKinds.h"
#include "game/city/roadInfoListNew.h"

namespace city::bake {

namespace {
// Takes the roots in the world's order and stops at the first match, so a second T elsewhere goes
// unnoticed. Null when no root holds one.
template <class T>
T* findIn(eng::World& w) {
    for (eng::Node* r : w.roots())
        if (T* t = r->findBelow<T>(true)) return t;
    return nullptr;
}

std::string at(int x, int y) {
    return "block (" + std::to_string(x) + ", " + std::to_string(y) + ")";
}
// Gives the ground position only; the height is dropped.
std::string where(eng::vec3 p) {
    return "(" + PlacementCsv::Num(p.x) + ", " + PlacementCsv::Num(p.z) + ")";
}

// Reads the width from each row, so rows may differ in length. The block is handed on by
// reference, and the motorbike check relies on that to compare addresses.
template <class F>
void eachBlock(BlockMapDateNew* grid, F f) {
    if (!grid) return;
    for (int y = 0; y < grid->Rows(); ++y)
        for (int x = 0; x < static_cast<int>(grid->blockLine[static_cast<size_t>(y)].blockLine.size()); ++x)
            f(x, y, grid->blockLine[static_cast<size_t>(y)].blockLine[static_cast<size_t>(x)]);
}
}  // namespace

void BlockChecks::Collections(const CityCheckInput& in, std::vector<std::string>& errors) {
    if (!in.grid) {
        errors.push_back("the baked city has no block grid");
        return;
    }
    constexpr int kPieces = 20;
    // Counts over the whole city, since the pieces of one collection may lie in different blocks.
    int seen[3][kPieces] = {};
    eachBlock(in.grid, [&](int x, int y, const BlockDateNew& b) {
        for (const CollectingInfo& c : b.collectingInfoList) {
            const int t = static_cast<int>(c.type);
            // Must come before the count below, because both values index a fixed array.
            if (t < 0 || t > 2 || c.index < 0 || c.index >= kPieces) {
                errors.push_back(at(x, y) + ": collectable " + where(c.pos) + " has type " +
                                 std::to_string(t) + " and index " + std::to_string(c.index));
                continue;
            }
            ++seen[t][c.index];
        }
    });
    // The order must follow the numeric type values 0, 1 and 2.
    const char* names[3] = {"HandGun", "MachineGun", "Car"};
    for (int t = 0; t < 3; ++t)
        for (int i = 0; i < kPieces; ++i)
            if (seen[t][i] != 1)
                errors.push_back(std::string("collection ") + names[t] + ": piece " + std::to_string(i) +
                                 " is placed " + std::to_string(seen[t][i]) + " times");
}

void BlockChecks::Kinds(const CityCheckInput& in, std::vector<std::string>& errors) {
    auto* pools = findIn<BuildingPoolList>(in.world);
    auto* mats = findIn<BuildingMatPoolList>(in.world);
    if (!pools || !mats) {
        errors.push_back("the baked city has no building pool list or no material list");
        return;
    }
    const int n = static_cast<int>(pools->poolList.size());
    for (int p = 0; p < n; ++p) {
        const BuildingPool* pool = pools->poolList[static_cast<size_t>(p)].get();
        const BuildingMatInfo* m = mats->Mat(p);
        // The slot and the pool's own index must agree, as must the material entry looked up under
        // the same number.
        if (!pool || pool->index != p || !pool->sourceObj)
            errors.push_back("kind pool " + std::to_string(p) + " is missing, misnumbered or has no source");
        if (!m || !m->appearMat || !m->disappearMat || !m->targetMat)
            errors.push_back("kind pool " + std::to_string(p) + " lacks one of its three materials");
    }
    eachBlock(in.grid, [&](int x, int y, const BlockDateNew& b) {
        for (const auto* list : {&b.buildingList, &b.itemList})
            for (const BuildingInfo& i : *list)
                if (i.index < 0 || i.index >= n)
                    errors.push_back(at(x, y) + ": the object at " + where(i.position) + " has kind " +
                                     std::to_string(i.index) + ", outside the " + std::to_string(n) +
                                     " pools");
    });
}

void BlockChecks::Footprints(const CityCheckInput& in, std::vector<std::string>& errors) {
    auto* pools = findIn<BuildingPoolList>(in.world);
    if (!in.grid || !pools || !in.roads) return;
    const std::vector<RoadLine> roads = BlockBake::RoadLines(*in.roads);
    // Borrowed only for its border test, so just the grid origin is filled in.
    LotPlan grid;
    grid.startX = in.grid->startX;
    grid.startY = in.grid->startY;
    eachBlock(in.grid, [&](int x, int y, const BlockDateNew& b) {
        for (const auto* list : {&b.buildingList, &b.itemList})
            for (const BuildingInfo& i : *list)
                if (!grid.ClearOfBorders({i.position.x, i.position.z}))
                    errors.push_back(at(x, y) + ": the object at " + where(i.position) +
                                     " stands within 0.5 of a block border");
        // Only buildings are measured against the roads; items get the border test alone.
        for (const BuildingInfo& i : b.buildingList) {
            const BuildingPool* pool = pools->Pool(i.index);
            const CityKinds::Kind* k = pool ? CityKinds::Find(pool->node()->name()) : nullptr;
            if (!k) continue;
            // Rounds the yaw to the nearest quarter turn: 90 gives 135 and 270 gives 315, which
            // wraps to 135, so both are turned; 180 gives 225, which wraps to 45, so it is not.
            // The sign is irrelevant because a box turned by -90 covers the same ground as one
            // turned by 90.
            const bool turned = std::fmod(std::fabs(i.rotation.y) + 45.f, 180.f) > 90.f;
            const eng::vec2 h =
                turned ? eng::vec2(k->size.z, k->size.x) * 0.5f : eng::vec2(k->size.x, k->size.z) * 0.5f;
            const eng::vec2 c(i.position.x, i.position.z);
            for (const RoadLine& r : roads)
                for (size_t s = 0; s + 1 < r.pts.size(); ++s) {
                    // Sampled every 0.25: the check allows that much slack.
                    const eng::vec2 a = r.pts[s], d = r.pts[s + 1] - a;
                    // At least one step, so a very short segment has both ends tested and the
                    // division below never meets zero.
                    const int steps = std::max(1, static_cast<int>(glm::length(d) / 0.25f));
                    float best = 1e30f;
                    for (int t = 0; t <= steps; ++t) {
                        const eng::vec2 p = a + d * (static_cast<float>(t) / static_cast<float>(steps));
                        // Distance from the sample to the box: with half size (5, 3) and an offset
                        // of (8, 7) the excess is (3, 4), so 5. Inside the box both parts clamp to
                        // 0.
                        best = std::min(best, glm::length(glm::max(glm::abs(p - c) - h, eng::vec2(0.f))));
                    }
                    if (best < LotPlan::kRoadClearance - 0.2f) {
                        errors.push_back(at(x, y) + ": " + k->name + " at " + where(i.position) + " stands " +
                                         PlacementCsv::Num(best) + " from road " + r.name);
                        // Leaves this road's segments only, so a building gets at most one message
                        // per road.
                        break;
                    }
                }
        }
    });
}

void BlockChecks::Motorbikes(const CityCheckInput& in, std::vector<std::string>& errors) {
    eachBlock(in.grid, [&](int x, int y, const BlockDateNew& b) {
        // The two lists are parallel: entry i of one belongs to entry i of the other.
        if (b.motorRot.size() != b.motorPos.size())
            errors.push_back(at(x, y) + ": " + std::to_string(b.motorPos.size()) +
                             " motorbike positions but " + std::to_string(b.motorRot.size()) + " rotations");
        for (eng::vec3 p : b.motorPos)
            if (in.grid->GetBlockDate(p) != &b)
                errors.push_back(at(x, y) + ": the motorbike at " + where(p) + " belongs to another block");
    });
}

void BlockChecks::Walls(const CityCheckInput& in, std::vector<std::string>& errors) {
    if (!in.lots) return;
    eachBlock(in.grid, [&](int x, int y, const BlockDateNew& b) {
        for (const PlayerWallInfo& w : b.playerWall) {
            const eng::vec2 p(w.position.x, w.position.z);
            bool onFence = false;
            for (const FenceRule& f : in.lots->fences)
                for (const Lot& l : in.lots->lots) {
                    // Fences refer to lots by name; one naming an unknown lot supports no wall.
                    if (l.name != f.lot) continue;
                    for (size_t i = 0; i < l.poly.size(); ++i) {
                        // The modulo joins the last corner to the first, closing the outline.
                        const eng::vec2 a = l.poly[i], e = l.poly[(i + 1) % l.poly.size()], d = e - a;
                        // Nearest point on the edge, as a fraction of its length. For an edge from
                        // (0, 0) to (10, 0), a wall at (4, 0.3) gives 0.4 and a distance of 0.3,
                        // so it passes; one at (12, 0) clamps to 1 and is 2 away, so it does not.
                        const float t = std::clamp(glm::dot(p - a, d) / glm::dot(d, d), 0.f, 1.f);
                        if (glm::length(p - (a + d * t)) < 0.5f) onFence = true;
                    }
                }
            if (!onFence)
                errors.push_back(at(x, y) + ": a wall at " + where(w.position) +
                                 " stands on no fenced lot's edge");
        }
    });
}

}  // namespace city::bake
