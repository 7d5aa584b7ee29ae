#pragma once
// The blocks recipe, after the roads recipe: generates the lots' placements and reads the hand placements,
// builds the placement trees, the kind pools and their materials, fills every block's lists with the block
// tools, lays the ground, the district walls and the pools of walls, pick-ups and collectables, checks the
// result and writes the city scene over the roads-only one.
#include <string>
#include <vector>

#include "authoring/bake/LotPlan.h"
#include "authoring/bake/PlacementCsv.h"
#include "engine/edit/EditHost.h"

namespace city {
class BlockMapDateNew;
class BuildingMatPoolList;
class BuildingPoolList;
class EditMotorPos;
class roadInfoListNew;
}  // namespace city

namespace city::bake {

class BlockBake {
  public:
    /// Reads assets/city/lots.txt and every assets/city/placements/*.csv (in name order); false with
    /// "file:line: why" errors.
    bool LoadSources(const std::string& assetsDir);
    /// Uses already read sources (tests).
    bool LoadSourceText(const std::string& lotsText, const std::string& lotsFile,
                        const std::vector<std::pair<std::string, std::string>>& csvFiles);
    /// Loads the roads recipe's authoring scene (the city with its roads, grid and road tools).
    bool LoadCity(const std::string& authoringFile);
    /// Runs the lot generator over the loaded roads; its rows join the hand rows.
    bool Generate();
    /// Writes the kind materials and the authoring pool template under outDir, then makes the placement
    /// trees, the kind sources, the pools and the block tools. assetsDir is the second asset root.
    bool Import(const std::string& outDir, const std::string& assetsDir);
    /// The pool and material steps, then the block lists; false when a tool reported an error or an object
    /// was left out by the block rule.
    bool Run();
    /// The checks of the "blocks" group on the result.
    bool Validate();
    /// Writes scenes/Trivanes.json and placements/generated.csv.
    bool Write(const std::string& outDir);
    /// Every step in order; the process exit code, errors on stderr.
    static int Main(const std::string& assetsDir, const std::string& outDir);

    eng::EditHost& host() { return host_; }
    const std::vector<std::string>& errors() const { return errors_; }
    const std::vector<PlacementRow>& rows() const { return rows_; }
    const std::vector<PlacementRow>& generated() const { return generated_; }
    const LotPlan& lots() const { return lots_; }
    BlockMapDateNew* grid() const { return grid_; }
    BuildingPoolList* pools() const { return pools_; }
    BuildingMatPoolList* mats() const { return mats_; }

    /// The roads as the generator sees them: every road's point positions in order.
    static std::vector<RoadLine> RoadLines(const roadInfoListNew& roads);

  private:
    void frame() { host_.runEditFrames(1); }
    bool CheckRows();
    void MakeGround(eng::Node* world);
    void MakeDistrictWalls(eng::Node* world);
    eng::EditHost host_;
    LotPlan lots_;
    std::vector<PlacementRow> rows_;       ///< hand rows
    std::vector<PlacementRow> generated_;  ///< the generator's rows
    std::vector<std::string> errors_;
    std::vector<std::string> authoringRoots_;
    BlockMapDateNew* grid_ = nullptr;
    roadInfoListNew* roads_ = nullptr;
    BuildingPoolList* pools_ = nullptr;
    BuildingMatPoolList* mats_ = nullptr;
    eng::Node* tools_ = nullptr;
    eng::Node* placements_ = nullptr;
    EditMotorPos* motors_ = nullptr;
};

}  // namespace city::bake
