#pragma once
// The assets recipe: what the game draws with but no source file holds, made at build time so start-up only
// reads it. Today the interface atlas: its picture and sprite table go to <out>/ui.
#include <string>

namespace city::bake {

class AssetBake {
  public:
    /// Paints the stock interface atlas and writes it under outDir; the exit code (0 on success, errors
    /// logged with the file).
    static int Main(const std::string& outDir);
};

}  // namespace city::bake
