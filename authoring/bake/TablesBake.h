#pragma once
// The tables recipe, after the blocks, arenas and vehicles recipes: the tuning-table importers fill the city
// scene's, the menu scene's, the survival arenas' and the traffic cars' components from TXTDATA, in the frame
// sequences the importers need (sizing, store, fill). Everything is imported before anything is written, so
// a bad table leaves the baked tree as it was.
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
    /// Runs the wave table's importer on the loaded survival arenas (in mission order) and the car table's
    /// traffic rows on the loaded traffic cars (the police car last: it keeps its authored values). The
    /// importers sit in the city's tool root and reach the templates' components by reference; each
    /// template is stored after every frame, as the steps need.
    static bool ImportTemplates(eng::EditHost& city, const std::vector<eng::EditHost*>& arenas,
                                const std::vector<eng::EditHost*>& cars, std::vector<std::string>& errors);
    /// The baked templates ImportTemplates fills, by resource path: the eight survival arenas, then the
    /// traffic cars with the police car last.
    static std::vector<std::string> ArenaTemplates();
    static std::vector<std::string> TrafficTemplates();
    /// Writes the loaded file to path through a temporary file renamed over it, so a reader never sees half a
    /// file. False (in errors) when it cannot.
    static bool WriteAtomically(eng::EditHost& host, const std::string& path,
                                std::vector<std::string>& errors);
    /// The recipe: the baked city scene, the menu scene source and the baked arena and traffic templates in;
    /// the scenes and templates written only when every table read cleanly.
    static int Main(const std::string& assetsDir, const std::string& outDir);
};

}  // namespace city::bake
