#include "authoring/tools/BlockToolSupport.h"

#include "engine/core/Log.h"

namespace city::blocktools {

bool InBlock(const BlockMapDateNew& map, int x, int y, eng::vec3 p) {
    const int x0 = map.startX + 100 * x;
    const int y0 = map.startY + 100 * y;
    return static_cast<float>(x0) < p.x && p.x < static_cast<float>(x0 + 100) &&
           static_cast<float>(y0) < p.z && p.z < static_cast<float>(y0 + 100);
}

void GetBuildingList(const BlockMapDateNew& map, const eng::Node& root, int x, int y,
                     std::vector<eng::Node*>& list, std::unordered_set<const eng::Node*>* seen) {
    list.clear();
    for (int i = 0; i < root.childCount(); ++i) {
        eng::Node* c = root.child(i);
        if (!InBlock(map, x, y, c->pos())) continue;
        list.push_back(c);
        if (seen) seen->insert(c);
    }
}

int CountBuildingNum(const std::vector<eng::Node*>& list) {
    int n = 0;
    for (const eng::Node* o : list) n += 1 + o->childCount();
    return n;
}

int GetBuildingIndex(const BuildingPoolList* pools, const std::string& name) {
    if (!pools) return -1;
    for (const auto& p : pools->poolList)
        if (p && p->node()->name() == name) return p->index;
    return -1;
}

void WarnLeftOut(const char* tool, const eng::Node& root, const std::unordered_set<const eng::Node*>& seen) {
    for (int i = 0; i < root.childCount(); ++i) {
        const eng::Node* c = root.child(i);
        if (!seen.count(c))
            eng::Log::warn(std::string(tool) + ": " + c->path() +
                           " lies on a block border or off the grid; left out");
    }
}

BuildingInfo InfoOf(const BuildingPoolList* pools, const eng::Node& n, const char* tool) {
    BuildingInfo b;
    b.index = GetBuildingIndex(pools, n.name());
    b.position = n.pos();
    b.rotation = n.euler();
    if (b.index < 0) eng::Log::error(std::string(tool) + ": " + n.path() + " matches no building pool");
    return b;
}

void FillBlockLists(BlockMapDateNew* map, const eng::Node& root, const BuildingPoolList* pools,
                    const char* tool, std::vector<BuildingInfo> BlockDateNew::*field) {
    std::unordered_set<const eng::Node*> seen;
    std::vector<eng::Node*> list;
    for (int y = 0; y < map->Rows(); ++y)
        for (int x = 0; x < static_cast<int>(map->blockLine[static_cast<size_t>(y)].blockLine.size()); ++x) {
            BlockDateNew* b = map->BlockAt(x, y);
            GetBuildingList(*map, root, x, y, list, &seen);
            (b->*field).clear();
            (b->*field).reserve(static_cast<size_t>(CountBuildingNum(list)));
            for (eng::Node* o : list) {
                (b->*field).push_back(InfoOf(pools, *o, tool));
                for (int i = 0; i < o->childCount(); ++i)
                    (b->*field).push_back(InfoOf(pools, *o->child(i), tool));
            }
        }
    WarnLeftOut(tool, root, seen);
}

void CopyBlockLists(BlockMapDateNew* source, BlockMapDateNew* target, const char* tool,
                    const std::function<void(BlockDateNew& to, const BlockDateNew& from)>& copy) {
    if (!source || !target) return;
    for (int y = 0; y < target->Rows(); ++y)
        for (int x = 0; x < static_cast<int>(target->blockLine[static_cast<size_t>(y)].blockLine.size());
             ++x) {
            const BlockDateNew* from = source->BlockAt(x, y);
            if (!from) {
                eng::Log::error(std::string(tool) + ": the source grid has no block " + std::to_string(x) +
                                ":" + std::to_string(y));
                return;
            }
            copy(*target->BlockAt(x, y), *from);
        }
}

}  // namespace city::blocktools
