#pragma once
// citybake: runs the bake recipes in the order the content needs. Each recipe is a named step with its
// inputs under the assets folder and its outputs under the baked folder.
#include <functional>
#include <string>
#include <vector>

namespace city::bake {

struct BakeRecipe {
    std::string name;  ///< the subcommand
    std::string help;
    /// Runs the recipe; the process exit code (0 on success).
    std::function<int(const std::string& assetsDir, const std::string& outDir)> run;
};

/// Every recipe, in bake order ("all" runs them in this order).
const std::vector<BakeRecipe>& recipes();

/// The program: citybake <recipe|all> [--assets DIR] [--out DIR].
int bakeMain(int argc, const char* const* argv);

}  // namespace city::bake
