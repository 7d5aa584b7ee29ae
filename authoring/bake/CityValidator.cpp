#include "authoring/bake/CityValidator.h"

#include <filesystem>
#include <iostream>
#include <memory>

#include "authoring/bake/ArenaChecks.h"
#include "authoring/bake/BlockChecks.h"
#include "authoring/bake/HudChecks.h"
#include "authoring/bake/LotPlan.h"
#include "authoring/bake/MapChecks.h"
#include "authoring/bake/MissionChecks.h"
#include "authoring/bake/NpcChecks.h"
#include "authoring/bake/RoadChecks.h"
#include "authoring/bake/SystemChecks.h"
#include "authoring/bake/TableChecks.h"
#include "authoring/bake/VehicleChecks.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/edit/EditHost.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Resources.h"
#include "engine/scene/SceneDesc.h"
#include "engine/scene/SceneIo.h"
#include "game/city/BlockMapDateNew.h"
#include "game/city/RoadPathInfo.h"
#include "game/city/roadInfoListNew.h"
#include "game/menu/StoreDataCheck.h"

namespace city::bake {

const std::vector<CityCheck>& CityValidator::checks() {
    // A new group's checks go here, after the roads they build on.
    static const std::vector<CityCheck> list = {
        {"sketch parameters", "roads", &RoadChecks::Parameters},
        {"road points", "roads", &RoadChecks::Points},
        {"road ends", "roads", &RoadChecks::Ends},
        {"joints", "roads", &RoadChecks::Joints},
        {"crossings", "roads", &RoadChecks::Crossings},
        {"light phases", "roads", &RoadChecks::Phases},
        {"pinned roads", "roads", &RoadChecks::Pins},
        {"tutorial street", "roads", &RoadChecks::TutorialStreet},
        {"route tables", "roads", &RoadChecks::Routes},
        {"per-level tables", "systems", &SystemChecks::LevelArrays},
        {"spawn profiles", "systems", &SystemChecks::SpawnProfiles},
        {"person templates", "systems", &NpcChecks::Templates},
        {"stats table", "systems", &NpcChecks::StatsTable},
        {"car pool templates", "systems", &VehicleChecks::CarPool},
        {"mission arenas", "arenas", &ArenaChecks::Arenas},
        {"mission records", "systems", &MissionChecks::Records},
        {"collections", "blocks", &BlockChecks::Collections},
        {"kind pools", "blocks", &BlockChecks::Kinds},
        {"footprints", "blocks", &BlockChecks::Footprints},
        {"parked motorbikes", "blocks", &BlockChecks::Motorbikes},
        {"walls", "blocks", &BlockChecks::Walls},
        {"HUD tree", "systems", &HudChecks::Tree},
        {"map markers", "map", &MapChecks::Markers},
        {"marker templates", "map", &MapChecks::MarkerTemplates},
        {"level stars", "map", &MapChecks::LevelStars},
        {"slot machines", "map", &MapChecks::SlotMachines},
    };
    return list;
}

bool CityValidator::Run(const CityCheckInput& in, std::vector<std::string>& errors,
                        const std::string& group) {
    const size_t before = errors.size();
    for (const CityCheck& c : checks())
        if (group.empty() || group == c.group) c.run(in, errors);
    return errors.size() == before;
}

namespace {
template <class T>
T* findIn(eng::World& w) {
    for (eng::Node* r : w.roots())
        if (T* t = r->findBelow<T>(true)) return t;
    return nullptr;
}
}  // namespace

int CityValidator::Main(const std::string& assetsDir, const std::string& outDir) {
    std::vector<std::string> errors;
    RoadSketch sketch;
    const std::string sketchFile = assetsDir + "/city/first.sketch";
    std::string text;
    bool ok = eng::readTextFile(sketchFile, text);
    if (!ok) errors.push_back(sketchFile + ": cannot read the road sketch");
    ok = ok && sketch.parse(text, sketchFile, errors);

    // The lot rules, for the checks of the walls (a city without them skips those).
    LotPlan lots;
    std::string lotsText;
    const bool haveLots = eng::readTextFile(assetsDir + "/city/lots.txt", lotsText) &&
                          lots.Parse(lotsText, assetsDir + "/city/lots.txt", errors);

    // The city as the game loads it: the scene, then the route tables' template.
    // Templates the scene names resolve as in the game: the baked tree first, then the sources.
    eng::res().setRoots({outDir, assetsDir});
    eng::res().clearCache();
    eng::Engine engine;
    eng::installPhysics(engine);
    const int logErrors = eng::Log::errorCount();
    for (const char* file : {"/scenes/Trivanes.json", "/templates/BigPhoneItem/PathInfo.json"}) {
        if (!ok) break;
        std::string err;
        auto desc = eng::parseSceneFile(outDir + file, err);
        if (!desc) {
            errors.push_back(err.empty() ? outDir + file + ": cannot be read" : err);
            ok = false;
            break;
        }
        eng::buildDesc(engine.world(), *desc, eng::BuildOptions{});
    }
    if (ok && eng::Log::errorCount() > logErrors) {
        errors.push_back(outDir +
                         "/scenes/Trivanes.json: the baked city logged errors while loading (above)");
        ok = false;
    }
    if (ok) {
        const CityCheckInput in{sketch,
                                engine.world(),
                                findIn<roadInfoListNew>(engine.world()),
                                findIn<BlockMapDateNew>(engine.world()),
                                findIn<RoadPathInfo>(engine.world()),
                                haveLots ? &lots : nullptr};
        ok = Run(in, errors);
    }
    // The menu's store data, from the scene the game loads: the baked one (the tables recipe fills its prices
    // and targets; a roads-only tree has none, and its source carries no such values).
    if (const std::string menuFile = outDir + "/scenes/MenuSence.json"; std::filesystem::exists(menuFile)) {
        std::string err;
        auto desc = eng::parseSceneFile(menuFile, err);
        if (!desc) {
            errors.push_back(err.empty() ? menuFile + ": cannot be read" : err);
            ok = false;
        } else {
            // Built but never activated: only the pages' data is read, no menu logic runs.
            eng::Engine menu;
            eng::BuildOptions opts;
            opts.release = false;
            eng::buildDesc(menu.world(), *desc, opts);
            for (const std::string& f : StoreDataCheck::Faults(menu.world())) {
                errors.push_back(menuFile + ": " + f);
                ok = false;
            }
        }
    }
    // The tuning tables against the baked scenes they fill, and the route-driving levels.
    // A tree the tables recipe has not made (a roads-only bake) has no baked menu: those checks need one.
    if (ok && std::filesystem::exists(outDir + "/scenes/MenuSence.json")) {
        eng::EditHost city, menu;
        ok = city.load(outDir + "/scenes/Trivanes.json") && menu.load(outDir + "/scenes/MenuSence.json");
        if (!ok) errors.push_back(outDir + "/scenes: the baked city or menu scene cannot be loaded");
        ok = ok && TableChecks::Run(city, menu, errors);
    }
    ok = TableChecks::Routes(assetsDir + "/city/routes.txt", errors) && ok;
    for (const std::string& e : errors) std::cerr << e << "\n";
    if (!ok) std::cerr << "citybake validate: failed\n";
    return ok ? 0 : 1;
}

}  // namespace city::bake
