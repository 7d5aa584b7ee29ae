/*
 * Holds the ordered table of bake recipes and the command line that runs one of them or all.
 * bakeMain reads the arguments into a recipe name and two folders, then walks the table and calls
 * the run function of each matching entry. The table's order is the bake order, and some recipes
 * read what earlier ones left in the output folder, so an entry can't be moved freely. The usage
 * text is printed from the same table, so a new entry shows up there by itself.
 */
#include "authoring/bake/BakeMain.h"

#include <iostream>
#include <string_view>

#include "authoring/bake/ArenaBake.h"
#include "authoring/bake/AssetBake.h"
#include "authoring/bake/BlockBake.h"
#include "authoring/bake/CityValidator.h"
#include "authoring/bake/ExportBake.h"
#include "authoring/bake/Manifest.h"
#include "authoring/bake/MapBake.h"
#include "authoring/bake/NpcBake.h"
#include "authoring/bake/RoadBake.h"
#include "authoring/bake/TablesBake.h"
#include "authoring/bake/UiLayoutImporter.h"
#include "authoring/bake/VehicleBake.h"
#include "authoring/bake/WireBake.h"
#include "authoring/clipgen/ClipGen.h"
#include "engine/core/Log.h"

namespace city::bake {

// Built on the first call and kept for the whole run, so the reference stays valid. Each entry
// adapts the common call with assets and out to its own Main, and the argument order differs:
// NpcBake takes the output folder first, the other two-folder recipes the assets.
const std::vector<BakeRecipe>& recipes() {
    static const std::vector<BakeRecipe> list = {
        {"clips",
         "the generated clips under Clips/ and the character rig template (the menu and persons name it)",
         [](const std::string&, const std::string& out) {
             std::string error;
             // writeAll signals failure with a negative number; zero and above count as success.
             if (clipgen::writeAll(out, error) >= 0) return 0;
             std::cerr << "citybake clips: " << error << "\n";
             return 1;
         }},
        {"assets", "the interface atlas (picture and sprite table) under ui/",
         [](const std::string&, const std::string& out) { return AssetBake::Main(out); }},
        {"ui",
         "the interface layouts of ui/*.ui.json as templates, and every sprite name of the scene and "
         "template sources checked against the atlas",
         [](const std::string& assets, const std::string& out) {
             return UiLayoutImporter::Main(assets, out);
         }},
        {"npcs", "the ten person templates, their ragdolls and the ragdoll pool under templates/",
         [](const std::string& assets, const std::string& out) { return NpcBake::Main(out, assets); }},
        {"vehicles",
         "the vehicle templates of vehicles/vehicles.json (the player's, the traffic's and the police car; "
         "before the roads, whose scene names them)",
         [](const std::string& assets, const std::string& out) { return VehicleBake::Main(assets, out); }},
        {"roads", "the road network of the first city, its route tables and the roads of the Trivanes scene",
         [](const std::string& assets, const std::string& out) {
             // Takes single files rather than the assets folder: the city's sketch and the source
             // scene. The blocks recipe later loads a city from the authoring folder under out.
             return RoadBake::Main(assets + "/city/first.sketch", out, assets + "/scenes/Trivanes.json");
         }},
        {"blocks",
         "the lots' placements, the kind pools and materials, every block's lists, the ground and the "
         "pools of walls, pick-ups and collectables (after roads)",
         [](const std::string& assets, const std::string& out) { return BlockBake::Main(assets, out); }},
        {"arenas",
         "the mission arenas: survival in lot D, assassination and motorbike robbery in lot C, with their "
         "waves and guards",
         [](const std::string&, const std::string& out) { return ArenaBake::Main(out); }},
        {"tables",
         "the tuning tables of TXTDATA imported into the city scene and the menu scene (after blocks)",
         [](const std::string& assets, const std::string& out) { return TablesBake::Main(assets, out); }},
        {"wire",
         "the wiring tools on the baked city and menu: the bullet pool's tracers, the word fit of every "
         "label "
         "and the one atlas of every sprite (after tables)",
         [](const std::string& assets, const std::string& out) { return WireBake::Main(assets, out); }},
        {"map",
         "the map picture (map/Map.png) of the wired city's ground and buildings, in the colours of "
         "city/map.json (after wire)",
         [](const std::string& assets, const std::string& out) { return MapBake::Main(assets, out); }},
        {"export",
         "every scene the game loads written into the baked tree: LoadingSence, MenuSence, Trivanes",
         [](const std::string& assets, const std::string& out) { return ExportBake::Main(assets, out); }},
        // Last: every check of the baked tree, so nothing the game cannot rely on ships.
        {"validate", "the checks every baked city must pass, each fault named with its source file and line",
         [](const std::string& assets, const std::string& out) { return CityValidator::Main(assets, out); }},
        // After everything: the hashes of the whole tree, so two bakes of one source can be compared.
        {"manifest", "manifest.txt: the hash and size of every baked file, sorted by path",
         [](const std::string&, const std::string& out) { return Manifest::Main(out); }},
    };
    return list;
}

namespace {
// The caller picks the stream: standard output when help was asked for, standard error after a
// mistake.
void usage(std::ostream& o) {
    o << "usage: citybake <recipe|all> [--assets DIR] [--out DIR] [--verbose]\n"
         "  --assets DIR  the content sources (default: assets)\n"
         "  --out DIR     the baked tree (default: baked)\n"
         "  --verbose     echo the tools' progress lines\n"
         "recipes, in bake order:\n";
    for (const BakeRecipe& r : recipes()) o << "  " << r.name << "  " << r.help << "\n";
}
}  // namespace

// Returns 0 on success or help, 2 for a command line it can't use, and otherwise the code of the
// recipe that failed.
int bakeMain(int argc, const char* const* argv) {
    std::string what, assets = "assets", out = "baked";
    // Switched off before the arguments are read, so --verbose works wherever it stands in the
    // line.
    eng::Log::setEchoDebug(false);
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        if (a == "--verbose") {
            eng::Log::setEchoDebug(true);
        } else if ((a == "--assets" || a == "--out") && i + 1 < argc) {
            (a == "--assets" ? assets : out) = argv[++i];
        } else if (a == "--help" || a == "-h") {
            // Help ends the program at once; arguments after it are not looked at and no recipe
            // runs.
            usage(std::cout);
            return 0;
        } else if (what.empty() && !a.starts_with("-")) {
            what = a;
        } else {
            // Reached by a second recipe name, an unknown option, and also --assets or --out as
            // the last word, since there is no value left to take.
            std::cerr << "citybake: unexpected argument " << a << "\n";
            usage(std::cerr);
            return 2;
        }
    }
    // Leaving the recipe out is an error and does not mean "all".
    if (what.empty()) {
        usage(std::cerr);
        return 2;
    }
    bool found = false;
    for (const BakeRecipe& r : recipes()) {
        if (what != "all" && what != r.name) continue;
        found = true;
        // The first failure ends the run, so later recipes don't build on a tree that an earlier
        // one left incomplete.
        if (int rc = r.run(assets, out); rc != 0) return rc;
    }
    // "all" matches each entry, so found stays false only for a name that is not in the table.
    if (!found) {
        std::cerr << "citybake: no recipe named " << what << "\n";
        usage(std::cerr);
        return 2;
    }
    return 0;
}

}  // namespace city::bake
