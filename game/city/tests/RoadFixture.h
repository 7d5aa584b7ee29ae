#pragma once
// Small hand-made road networks for the road tests: straight roads of evenly spaced points on the city grid.
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/math/Math.h"
#include "game/city/BlockMapDateNew.h"
#include "game/city/RoadInfoNew.h"
#include "game/city/roadInfoListNew.h"

namespace city::test {

struct RoadNet {
    eng::Engine engine;
    eng::Node* root = nullptr;
    roadInfoListNew* list = nullptr;
    BlockMapDateNew* map = nullptr;

    RoadNet() {
        eng::Log::setEcho(false);
        eng::Log::clear();
        root = engine.world().create("RoadRootNew");
        list = root->add<roadInfoListNew>();
        map = root->add<BlockMapDateNew>();
        // The city's grid: corner (-800, -900), 16 columns by 18 rows.
        map->startX = -800;
        map->startY = -900;
        map->endX = 800;
        map->endY = 900;
        map->blockLine.resize(18);
        for (auto& row : map->blockLine) row.blockLine.resize(16);
    }

    /// A road through the given points, forward along the list, inner points linked to their neighbours and
    /// ends with four slots (slot 0 the own neighbour); registered in the block of each of its points.
    RoadInfoNew* road(const std::string& name, const std::vector<eng::vec3>& p) {
        eng::Node* n = engine.world().create(name, root);
        auto* r = n->add<RoadInfoNew>();
        r->roadPointList.resize(p.size());
        const int count = static_cast<int>(p.size());
        for (int i = 0; i < count; ++i)
            r->roadPointList[static_cast<size_t>(i)].position = p[static_cast<size_t>(i)];
        for (int i = 0; i < count; ++i) {
            RoadPointNew& q = r->roadPointList[static_cast<size_t>(i)];
            eng::vec3 f = i + 1 < count ? p[static_cast<size_t>(i + 1)] - p[static_cast<size_t>(i)]
                                        : p[static_cast<size_t>(i)] - p[static_cast<size_t>(i - 1)];
            q.forward = eng::safeNormal(f);
            q.right = eng::vec3(q.forward.z, 0.f, -q.forward.x);
            q.roadInfo = r;
            const bool end = i == 0 || i == count - 1;
            q.linkPoint.resize(end ? 4 : 2);
            q.roadDistance.assign(end ? 4 : 2, 0.f);
            if (i == 0) {
                setSlot(q, 0, r, 1);
            } else if (i == count - 1) {
                setSlot(q, 0, r, count - 2);
            } else {
                setSlot(q, 0, r, i - 1);
                setSlot(q, 1, r, i + 1);
            }
        }
        for (auto& q : r->roadPointList)
            if (BlockDateNew* b = map->GetBlockDate(q.position)) addUnique(b->roadList, r);
        list->roadList.push_back(r);
        return r;
    }

    /// Registers road in the block under pos too (roads cross blocks between their points).
    void registerAt(RoadInfoNew* r, eng::vec3 pos) {
        if (BlockDateNew* b = map->GetBlockDate(pos)) addUnique(b->roadList, r);
    }

    /// Takes road out of every block's list (the locators then no longer see it).
    void unregister(RoadInfoNew* r) {
        for (auto& row : map->blockLine)
            for (auto& b : row.blockLine) std::erase_if(b.roadList, [&](auto& x) { return x.get() == r; });
    }

    /// Puts point (road b, index j) into slot of point (road a, index i), with its straight distance.
    void link(RoadInfoNew* a, int i, int slot, RoadInfoNew* b, int j) {
        setSlot(a->roadPointList[static_cast<size_t>(i)], slot, b, j);
    }

    static void setSlot(RoadPointNew& q, int slot, RoadInfoNew* r, int j) {
        q.linkPoint[static_cast<size_t>(slot)] = LinkPoint(r, j);
        q.roadDistance[static_cast<size_t>(slot)] =
            eng::distance(q.position, r->roadPointList[static_cast<size_t>(j)].position);
    }

    static void addUnique(std::vector<eng::Ref<RoadInfoNew>>& v, RoadInfoNew* r) {
        for (auto& x : v)
            if (x.get() == r) return;
        v.push_back(r);
    }

    static RoadPointNew* pt(RoadInfoNew* r, int i) { return &r->roadPointList[static_cast<size_t>(i)]; }
};

/// Points along x at height 0 and depth z: x0, x0 + step, ... (count points).
inline std::vector<eng::vec3> along(float x0, float z, float step, int count) {
    std::vector<eng::vec3> v;
    for (int i = 0; i < count; ++i) v.emplace_back(x0 + step * static_cast<float>(i), 0.f, z);
    return v;
}

}  // namespace city::test
