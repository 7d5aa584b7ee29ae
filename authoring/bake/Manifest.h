#pragma once
// The baked tree's manifest: one line per file (hash, size, path), sorted by path, so two bakes of the same
// sources can be compared byte for byte.
#include <string>

namespace city::bake {

class Manifest {
  public:
    static constexpr const char* kFile = "manifest.txt";
    /// The manifest text of every file under outDir but the manifest itself and build stamps.
    static std::string Build(const std::string& outDir);
    /// Writes it as outDir/manifest.txt; the exit code (0 on success).
    static int Main(const std::string& outDir);
};

}  // namespace city::bake
