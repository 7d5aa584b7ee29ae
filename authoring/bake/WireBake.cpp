/*
 * Wires the baked city and menu by hanging edit tools on a temporary node, raising their run flags
 * and letting an edit frame carry them out. Each wiring notes the log's error count first, and
 * finish runs the last frame, removes the tool node and fails if the count rose. The city needs
 * two frames: the first makes the markers, which are then placed and listed, and the second serves
 * the star tool. Main loads both scenes, wires both and then writes them, so a failed wiring
 * leaves both files untouched.
 */
#include "authoring/bake/WireBake.h"

#include <filesystem>
#include <iostream>
#include <iterator>
#include <utility>

#include "authoring/bake/MarkerFile.h"
#include "authoring/bake/RouteFile.h"
#include "authoring/bake/SceneSearch.h"
#include "authoring/bake/TablesBake.h"
#include "authoring/tools/AddWordFitEdit.h"
#include "authoring/tools/ChangeToMenuSenceAtlas.h"
#include "authoring/tools/EditDrivingLevel.h"
#include "authoring/tools/EditMinimapLabel.h"
#include "authoring/tools/InitBulletPool.h"
#include "authoring/tools/TempForInitMapStar.h"
#include "engine/core/Log.h"
#include "engine/scene/JsonFile.h"
#include "engine/scene/Resources.h"
#include "engine/ui/SpriteWidget.h"
#include "engine/ui/UiRoot.h"
#include "game/gameui/MinimapLightLabelController.h"
#include "game/missions/DrivingModeController.h"
#include "game/missions/TaskLabelController.h"
#include "game/player/BulletPool.h"

namespace city::bake {

namespace {
namespace fs = std::filesystem;

const char* kToolRoot = "WireTools";

// The interface trees of a scene: its roots with the interface root component (the map's own space is drawn
// by its camera and positioned by code, so it is left alone).
void wireInterface(eng::World& w, eng::Node* tools) {
    for (eng::Node* r : w.roots()) {
        // The tool root is itself a root of the world, so it is passed over here.
        if (r == tools || !r->find<eng::UiRoot>()) continue;
        // Each interface root gets its own pair of tools: a scene with two such roots ends up with
        // two word tools and two atlas tools on the same node.
        auto* words = tools->add<AddWordFitEdit>();
        words->root = r;
        words->runFlag = true;
        auto* atlas = tools->add<ChangeToMenuSenceAtlas>();
        atlas->objRoot = r;
        atlas->atlas = eng::SpriteWidget::kDefaultAtlas;
        atlas->runFlag = true;
    }
}

// Flags raised before this call are acted on by the frame run here. The tool node goes before the
// errors are counted, so it is gone from the scene on failure as well, and an error logged while
// it is destroyed counts too. errorsBefore has to be taken before the tools are added, or their
// early errors are missed.
bool finish(eng::EditHost& host, eng::Node* tools, int errorsBefore, const char* what,
            std::vector<std::string>& errors) {
    host.runEditFrames(1);
    host.world().destroyNow(tools);
    if (eng::Log::errorCount() > errorsBefore) {
        errors.push_back(std::string("citybake wire: the ") + what + " wiring reported errors (above)");
        return false;
    }
    return true;
}

}  // namespace

bool WireBake::WireCity(eng::EditHost& host, const std::string& routesFile, const std::string& markersFile,
                        std::vector<std::string>& errors) {
    // Both input files are read and parsed, and the two label controllers found, before the world
    // is changed; a return from any of these steps leaves the scene as it was loaded.
    std::string text;
    std::vector<RouteLevel> levels;
    MarkerList markers;
    if (!eng::readTextFile(routesFile, text)) {
        errors.push_back(routesFile + ": cannot read the route-driving levels");
        return false;
    }
    if (!RouteFile::Parse(text, routesFile, levels, errors)) return false;
    if (!eng::readTextFile(markersFile, text)) {
        errors.push_back(markersFile + ": cannot read the map markers");
        return false;
    }
    if (!MarkerFile::Parse(text, markersFile, markers, errors)) return false;
    eng::World& w = host.world();
    auto* lights = findComp<MinimapLightLabelController>(w);
    auto* tasks = findComp<TaskLabelController>(w);
    if (!lights || !tasks) {
        errors.push_back(
            "citybake wire: the city has no map labels (MinimapLightLabelController) or mission "
            "records (TaskLabelController)");
        return false;
    }
    eng::Node* labels = lights->node();
    // The markers are made anew on every run: a city wired before loses its old ones first.
    for (const std::string& root : MarkerFile::Roots())
        if (eng::Node* parent = labels->findChild(root))
            while (parent->childCount() > 0) w.destroyNow(parent->child(parent->childCount() - 1));

    const int errorsBefore = eng::Log::errorCount();
    eng::Node* tools = w.create(kToolRoot);
    // The level objects live under the tool root only for this frame; the mode keeps their poses.
    auto* driving = tools->add<EditDrivingLevel>();
    // Made as a child of the tool node, so finish destroys the level objects together with the
    // tools and they are not written into the scene.
    driving->root = w.create("DrivingLevels", tools);
    RouteFile::Build(w, driving->root.get(), levels);
    driving->drivingModeController = findComp<DrivingModeController>(w);
    driving->runFlag = true;
    // The six kinds the mission records place; the other three come from the marker file below.
    auto* markerTool = tools->add<EditMinimapLabel>();
    markerTool->taskLabelController = tasks;
    // Pairs of member pointers, template first and parent node second, in the same order as kinds
    // below. Row 3 with kinds[3], for example, loads Authoring/Marker/GunKilling and takes the
    // child GunKillingRoot. A new kind needs an entry at the same position in both arrays.
    const std::pair<eng::Ref<eng::Template> EditMinimapLabel::*, eng::Ref<eng::Node> EditMinimapLabel::*>
        slots[] = {{&EditMinimapLabel::drivingPreFerb, &EditMinimapLabel::drivingRoot},
                   {&EditMinimapLabel::deliverPreFerb, &EditMinimapLabel::deliverRoot},
                   {&EditMinimapLabel::survivalPreFerb, &EditMinimapLabel::survivalRoot},
                   {&EditMinimapLabel::gunKillingPreferb, &EditMinimapLabel::gunKillingRoot},
                   {&EditMinimapLabel::carKillingPreferb, &EditMinimapLabel::carKillingRoot},
                   {&EditMinimapLabel::skillDrivingPreferb, &EditMinimapLabel::skillDrivingRoot}};
    const char* kinds[] = {"Driving", "Deliver", "Survival", "GunKilling", "CarKilling", "SkillDriving"};
    for (size_t i = 0; i < std::size(slots); ++i) {
        markerTool->*(slots[i].first) = eng::res().tmpl(std::string("Authoring/Marker/") + kinds[i]);
        markerTool->*(slots[i].second) = labels->findChild(std::string(kinds[i]) + "Root");
    }
    markerTool->runFlag = true;
    auto* bullets = tools->add<InitBulletPool>();
    bullets->pool = findComp<BulletPool>(w);
    bullets->flag = true;
    wireInterface(w, tools);
    // This frame has to come before the markers are placed, since the tools act on their flags
    // during it.
    host.runEditFrames(1);

    // Every marker is on the map now: the guided lists, then the star rows, mode and index of each.
    bool ok = MarkerFile::Place(w, labels, *tasks, markers, markersFile, errors) &&
              MarkerFile::Lists(*lights, markers, markersFile, errors);
    auto* stars = tools->add<TempForInitMapStar>();
    stars->minimapLightLabel = lights;
    stars->root = labels;
    // The star tool works on placed and listed markers, so it is left idle when either step
    // failed. Run2 and Run are called directly, in that order, and the flag leaves the rest to the
    // frame inside finish.
    if (ok) {
        stars->Run2();
        stars->Run();
        stars->runFlag = true;
    }
    // finish stands on the left so that it runs even when ok is already false; otherwise the tool
    // node would stay in the world.
    return finish(host, tools, errorsBefore, "city", errors) && ok;
}

bool WireBake::WireMenu(eng::EditHost& host, std::vector<std::string>& errors) {
    const int errorsBefore = eng::Log::errorCount();
    eng::Node* tools = host.world().create(kToolRoot);
    wireInterface(host.world(), tools);
    return finish(host, tools, errorsBefore, "menu", errors);
}

int WireBake::Main(const std::string& assetsDir, const std::string& outDir) {
    eng::res().setRoots({outDir, assetsDir});
    // Templates cached under earlier roots are dropped, so that what is loaded next comes from the
    // roots just set.
    eng::res().clearCache();
    std::vector<std::string> errors;
    const std::string cityFile = (fs::path(outDir) / "scenes/Trivanes.json").string();
    const std::string menuFile = (fs::path(outDir) / "scenes/MenuSence.json").string();
    eng::EditHost city, menu;
    // A scene that logs errors while loading (a template it names is missing) would lose those references.
    const int logErrors = eng::Log::errorCount();
    bool ok = city.load(cityFile) && menu.load(menuFile) && eng::Log::errorCount() == logErrors;
    if (!ok)
        errors.push_back(outDir +
                         "/scenes: the baked city or menu cannot be loaded cleanly (see above; run the "
                         "tables recipe first)");
    // The chain stops at the first failure: the menu is not wired after a failed city, and nothing
    // is written unless both succeeded.
    ok = ok &&
         WireCity(city, (fs::path(assetsDir) / "city/routes.txt").string(),
                  (fs::path(assetsDir) / "city/markers.txt").string(), errors) &&
         WireMenu(menu, errors);
    ok = ok && TablesBake::WriteAtomically(city, cityFile, errors) &&
         TablesBake::WriteAtomically(menu, menuFile, errors);
    for (const std::string& e : errors) std::cerr << e << "\n";
    if (!ok) std::cerr << "citybake wire: failed\n";
    return ok ? 0 : 1;
}

}  // namespace city::bake
