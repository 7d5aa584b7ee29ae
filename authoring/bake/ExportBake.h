#pragma once
// The export recipe, last of the scene steps: every scene the game loads is in the baked tree, which the
// game reads before the sources ("LoadingSence" from its source; "MenuSence" and "Trivanes" as the tables
// recipe left them, without any authoring root).
#include <string>

namespace city::bake {

class ExportBake {
  public:
    /// The recipe's exit code; errors on stderr. Each scene is read and checked before any is written.
    static int Main(const std::string& assetsDir, const std::string& outDir);
};

}  // namespace city::bake
