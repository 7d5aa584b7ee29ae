#pragma once
// The steps the block tools share: the strict block rule, gathering one block's objects, counting a gathered
// list with its direct children, and looking a building's name up in the pool list.
#include <functional>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/core/Node.h"
#include "game/city/BlockMapDateNew.h"
#include "game/city/BuildingInfo.h"
#include "game/city/BuildingPoolList.h"

namespace city::blocktools {

// Fills one placement list of every block from the objects under root by the block rule (an object and the
// children standing in its block), then warns about every object no block took.
void FillBlockLists(BlockMapDateNew* map, const eng::Node& root, const BuildingPoolList* pools,
                    const char* tool, std::vector<BuildingInfo> BlockDateNew::*field);

// Copies one list of every block of the source grid into the block at the same place of the target grid;
// stops with an error naming the tool when the source grid lacks a block.
void CopyBlockLists(BlockMapDateNew* source, BlockMapDateNew* target, const char* tool,
                    const std::function<void(BlockDateNew& to, const BlockDateNew& from)>& copy);

/// True when p lies strictly inside block (x, y); a position on a border lies in no block.
bool InBlock(const BlockMapDateNew& map, int x, int y, eng::vec3 p);
/// The children of root inside block (x, y), in their order; list is emptied first. Gathered children are
/// added to seen.
void GetBuildingList(const BlockMapDateNew& map, const eng::Node& root, int x, int y,
                     std::vector<eng::Node*>& list, std::unordered_set<const eng::Node*>* seen = nullptr);
/// Objects in the list plus their direct children.
int CountBuildingNum(const std::vector<eng::Node*>& list);
/// The index of the first pool whose object bears exactly this name, or -1.
int GetBuildingIndex(const BuildingPoolList* pools, const std::string& name);
/// One warning per child of root that no block took (on a border or off the grid).
void WarnLeftOut(const char* tool, const eng::Node& root, const std::unordered_set<const eng::Node*>& seen);
/// A placement record of n: its pool index, world position and Euler rotation.
BuildingInfo InfoOf(const BuildingPoolList* pools, const eng::Node& n, const char* tool);

}  // namespace city::blocktools
