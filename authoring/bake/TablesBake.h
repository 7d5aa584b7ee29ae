#pragma once
// The tables recipe, after the blocks recipe: the tuning-table importers fill the city scene's and the menu
// scene's components from TXTDATA, in the frame sequences the importers need (sizing, store, fill). Both
// scenes are imported before either is written, so a bad table leaves the baked tree as it was.
#include <string>
#include <vector>

#include "engine/edit/EditHost.h"

namespace city::bake {

class TablesBake {
  public:
    /// Runs the city's importers on the loaded city scene ("Trivanes"): the NPC stats, spawn profiles,
    /// wanted levels and offences, star scores and mission times, rewards. False with the faults in errors.
    static bool ImportCity(eng::EditHost& host, std::vector<std::string>& errors);
    /// Runs the block table's importer on the loaded city's grid (the blocks recipe runs it as its last
    /// step).
    static bool ImportBlocks(eng::EditHost& host, std::vector<std::string>& errors);
    /// Runs the menu's importers on the loaded menu scene: cars, gun levels and prices, achievements,
    /// daily targets.
    static bool ImportMenu(eng::EditHost& host, std::vector<std::string>& errors);
    /// Writes the loaded file to path through a temporary file renamed over it, so a reader never sees half a
    /// file. False (in errors) when it cannot.
    static bool WriteAtomically(eng::EditHost& host, const std::string& path,
                                std::vector<std::string>& errors);
    /// The recipe: the baked city scene and the menu scene source in, both baked scenes out.
    static int Main(const std::string& assetsDir, const std::string& outDir);
};

}  // namespace city::bake
