/*
 * Prepares the map markers in three separate steps that write into MapLabelStarController. Run2
 * builds lightLabel2 from lightLabel, and Run3 then reads that list to set each marker's mode and
 * index, so Run2 has to come first when the list is out of date. Run works from root instead and
 * sorts the star nodes into each marker's two lists. runFlag triggers Run3, while Run and Run2 are
 * exposed as methods.
 */
#include "authoring/tools/TempForInitMapStar.h"

#include <charconv>
#include <string>
#include <utility>

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "game/gameui/MapLabelStarController.h"

namespace city {

ENG_REGISTER(TempForInitMapStar)

void TempForInitMapStar::reflect(eng::Reflect<TempForInitMapStar>& r) {
    r.editMode()
        .field("minimapLightLabel", &TempForInitMapStar::minimapLightLabel)
        .field("root", &TempForInitMapStar::root)
        .field("runFlag", &TempForInitMapStar::runFlag)
        .method("Run", &TempForInitMapStar::Run)
        .method("Run2", &TempForInitMapStar::Run2);
}

void TempForInitMapStar::onFrame() {
    if (runFlag) {
        runFlag = false;
        Run3();
        eng::Log::debug("run");
    }
}

// On false, mode is left untouched; Run3 relies on this to keep a marker's current mode under an
// unlisted parent.
bool TempForInitMapStar::ModeOf(const std::string& parentName, GAMEMODE& mode) {
    static const std::pair<const char*, GAMEMODE> kParents[] = {
        {"CarKillingRoot", GAMEMODE::CARKILLING},     {"DeliverRoot", GAMEMODE::DELIVER},
        {"DrivingRoot", GAMEMODE::DRIVING0},          {"FightingRoot", GAMEMODE::FIGHTING},
        {"GunKillingRoot", GAMEMODE::GUNKILLING},     {"RobCarRoot", GAMEMODE::ROBCAR},
        {"SkillDrivingRoot", GAMEMODE::SKILLDRIVING}, {"SurvivalRoot", GAMEMODE::SURVIVAL}};
    for (const auto& [name, m] : kParents)
        if (parentName == name) {
            mode = m;
            return true;
        }
    return false;
}

void TempForInitMapStar::Run3() {
    MinimapLightLabelController* labels = minimapLightLabel.get();
    if (!labels) {
        eng::Log::error("TempForInitMapStar: minimapLightLabel is none");
        return;
    }
    for (const auto& ref : labels->lightLabel2) {
        MapLabelStarController* marker = ref.get();
        if (!marker) continue;
        eng::Node* n = marker->node();
        // The mode is written before the name is checked, so a marker whose name stops the run may
        // already have its new mode.
        if (n->parent()) ModeOf(n->parent()->name(), marker->mode);
        const std::string& name = n->name();
        int index = 0;
        const auto [p, ec] = std::from_chars(name.data(), name.data() + name.size(), index);
        // The whole name must be consumed: "12" and "007" pass as 12 and 7, while "12a", "+5" and
        // a number too large for int are refused. Markers handled before the bad one keep their
        // new values.
        if (name.empty() || ec != std::errc() || p != name.data() + name.size()) {
            eng::Log::error("TempForInitMapStar: " + n->path() +
                            ": the marker's name is not a mission index");
            return;
        }
        marker->index = index;
    }
}

void TempForInitMapStar::Run2() {
    MinimapLightLabelController* labels = minimapLightLabel.get();
    if (!labels) return;
    labels->lightLabel2.clear();
    // A label that is empty or lacks the component still adds an empty entry, so both lists keep
    // the same indices. Run3 skips such entries.
    for (const auto& l : labels->lightLabel)
        labels->lightLabel2.emplace_back(l ? l->find<MapLabelStarController>() : nullptr);
}

void TempForInitMapStar::Run() {
    eng::Node* r = root.get();
    if (!r) return;
    for (int g = 0; g < r->childCount(); ++g) {
        eng::Node* group = r->child(g);
        for (int m = 0; m < group->childCount(); ++m) {
            eng::Node* markerNode = group->child(m);
            auto* marker = markerNode->find<MapLabelStarController>();
            if (!marker) continue;
            for (int c = 0; c < markerNode->childCount(); ++c) {
                eng::Node* star = markerNode->child(c);
                const std::string& name = star->name();
                // The digits are tested in the order 0, 1, 2 wherever they stand in the name, so
                // "star21" goes to slot 1 and "star10" to slot 0.
                const int slot = name.find('0') != std::string::npos   ? 0
                                 : name.find('1') != std::string::npos ? 1
                                 : name.find('2') != std::string::npos ? 2
                                                                       : -1;
                if (slot < 0) continue;
                auto& list = name.find("back") != std::string::npos ? marker->starBacks : marker->stars;
                // Growing to three up front lets the stars arrive in any child order; a slot with
                // no matching child keeps what it held, and a second child for the same slot
                // replaces the first.
                if (list.size() < 3) list.resize(3);
                list[static_cast<size_t>(slot)] = star;
            }
        }
    }
}

}  // namespace city
