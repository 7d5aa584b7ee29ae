/*
 * Checks the built city world and the marker templates for faults in the map markers, the stars
 * needed per level and the slot machines, and appends what it finds to errors as text. Nothing is
 * returned, so a caller learns of a fault by seeing errors grow. Checks of the scene walk
 * components gathered from the world, while checks of a template spawn an instance, examine it and
 * destroy it again. MarkerTemplates and SlotMachines loop over their subjects and hand each one to
 * MarkerTemplate or SlotMachine, which can also be called alone.
 */
#include "authoring/bake/MapChecks.h"

#include <charconv>

#include "engine/core/Layers.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/physics/BoxShape.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Spawn.h"
#include "game/city/Controller.h"
#include "game/city/StartLabelPool.h"
#include "game/gameui/MapLabelStarController.h"
#include "game/gameui/MiniMapController.h"
#include "game/gameui/MinimapLightLabelController.h"
#include "game/gameui/SlotController.h"

namespace city::bake {

namespace {
constexpr const char* kScene = "scenes/Trivanes.json: ";
constexpr int kStarsPerLevel = 30;

// Gathers the matches of every root into a separate vector before the caller acts on them, so
// SlotMachines can spawn and destroy instances while it loops over the result. The pointers own
// nothing.
template <class T>
std::vector<T*> allIn(eng::World& w) {
    std::vector<T*> out;
    for (eng::Node* r : w.roots())
        for (T* t : r->findAllBelow<T>(true)) out.push_back(t);
    return out;
}

// The whole text must be one non-negative int: "12" passes, while "", "-1", "1a" and a number too
// large for int fail. Testing end against the end of the text is what rejects "1a", since
// from_chars stops at the first character it cannot use and still reports success.
bool isIndex(const std::string& s) {
    int v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    return !s.empty() && ec == std::errc() && end == s.data() + s.size() && v >= 0;
}
}  // namespace

void MapChecks::Markers(const CityCheckInput& in, std::vector<std::string>& errors) {
    // The label roots are collected first because both loops need them: one looks down at their
    // children, the other tests whether a marker's grandparent is among them.
    std::vector<eng::Node*> labelRoots;
    for (MinimapLightLabelController* c : allIn<MinimapLightLabelController>(in.world))
        if (eng::Node* root = c->lightLabelRoot.get()) labelRoots.push_back(root);
    for (eng::Node* root : labelRoots)
        for (int i = 0; i < root->childCount(); ++i) {
            eng::Node* kind = root->child(i);
            // RootMode answering NORMAL is read as "not a mission root", here and in the marker
            // test below.
            if (MiniMapController::RootMode(kind->name()) == GAMEMODE::NORMAL)
                errors.push_back(kScene + kind->path() + ": \"" + kind->name() +
                                 "\" is not one of the nine mission roots of the map's labels");
        }
    for (MapLabelStarController* m : allIn<MapLabelStarController>(in.world)) {
        eng::Node* n = m->node();
        eng::Node* parent = n->parent();
        // A marker has to be exactly two levels below a label root: label root, mission root,
        // marker. Both parent links are tested before use, so a marker at or near the top of the
        // scene is reported and not dereferenced.
        const bool underRoot =
            parent && parent->parent() &&
            std::find(labelRoots.begin(), labelRoots.end(), parent->parent()) != labelRoots.end() &&
            MiniMapController::RootMode(parent->name()) != GAMEMODE::NORMAL;
        // The name is looked at only once the position is right, so a misplaced marker gives one
        // message and not two.
        if (!underRoot)
            errors.push_back(kScene + n->path() +
                             ": a map marker outside the nine mission roots (its tap would do nothing)");
        else if (!isIndex(n->name()))
            errors.push_back(kScene + n->path() + ": a map marker's name must be its mission index, not \"" +
                             n->name() + "\"");
    }
}

void MapChecks::MarkerTemplate(eng::World& w, const std::string& path, const std::string& rootName,
                               std::vector<std::string>& errors) {
    const std::string at = "template " + path + ": ";
    const eng::Ref<eng::Template> t = eng::res().tmpl(path);
    // From a successful spawn on, no path returns early; each fault is recorded and the code runs
    // on to destroyNow, so the test instance does not stay in the world for later checks to find.
    eng::Node* n = t ? eng::spawn(w, t.get()) : nullptr;
    if (!n) {
        errors.push_back(at + "cannot be loaded");
        return;
    }
    auto* m = n->find<MapLabelStarController>();
    if (!m) {
        errors.push_back(at + "no MapLabelStarController at its root");
    } else {
        if (m->mode != MiniMapController::RootMode(rootName))
            errors.push_back(at + "MapLabelStarController.mode is not the mode of " + rootName);
        // Both lists follow the same rule and differ only in the name prefix, so one loop serves
        // them. Each list yields at most one message, however many entries are wrong.
        const std::pair<const std::vector<eng::Ref<eng::Node>>*, const char*> rows[] = {
            {&m->stars, "star"}, {&m->starBacks, "back"}};
        for (const auto& [list, prefix] : rows) {
            // Order counts as well as content: "star0", "star2", "star1" fails at i = 1. Once ok
            // is false the loop ends, and an empty reference fails before its name is read.
            bool ok = list->size() == 3;
            for (size_t i = 0; ok && i < list->size(); ++i)
                ok = (*list)[i] && (*list)[i]->name() == prefix + std::to_string(i);
            if (!ok)
                errors.push_back(at + "MapLabelStarController." +
                                 (list == &m->stars ? "stars" : "starBacks") + " needs \"" + prefix +
                                 "0\", \"" + prefix + "1\" and \"" + prefix + "2\"");
        }
    }
    if (!n->find<eng::BoxShape>() || n->layer() != eng::layerOf("MapUI"))
        errors.push_back(at + "the root needs a box collider on the layer MapUI, which the map's taps hit");
    w.destroyNow(n);
}

void MapChecks::MarkerTemplates(const CityCheckInput& in, std::vector<std::string>& errors) {
    // Each kind gives both names: "RobCar" is checked as template "Authoring/Marker/RobCar"
    // against the mode of "RobCarRoot".
    for (const char* kind : {"Driving", "Deliver", "Survival", "GunKilling", "CarKilling", "SkillDriving",
                             "RobCar", "Fighting", "RobMotor"})
        MarkerTemplate(in.world, std::string("Authoring/Marker/") + kind, std::string(kind) + "Root", errors);
}

void MapChecks::LevelStars(const CityCheckInput& in, std::vector<std::string>& errors) {
    for (Controller* c : allIn<Controller>(in.world)) {
        const std::vector<int>& need = c->levelUnlockStarNum;
        // Entry 0 is skipped, so its value is free and a list of no or one entry passes. From
        // there need[1] must be 30, need[2] 60 and need[3] 90.
        for (size_t i = 1; i < need.size(); ++i)
            if (need[i] != kStarsPerLevel * static_cast<int>(i))
                errors.push_back(kScene + c->node()->path() + ": Controller.levelUnlockStarNum[" +
                                 std::to_string(i) + "] is " + std::to_string(need[i]) + ", the map shows " +
                                 std::to_string(kStarsPerLevel * static_cast<int>(i)) +
                                 " as the stars that level needs");
    }
}

void MapChecks::SlotMachine(eng::Node* machine, const std::string& where, std::vector<std::string>& errors) {
    SlotController* slot = machine ? machine->find<SlotController>() : nullptr;
    // A null machine or one without a SlotController is passed over silently; SlotMachines reports
    // the missing component itself for a pool's template.
    if (!slot) return;
    const std::string at = where + machine->path() + ": ";
    // Zero is accepted as a weight; only values below it are faults.
    for (size_t i = 0; i < slot->rateNum.size(); ++i)
        if (slot->rateNum[i] < 0)
            errors.push_back(at + "SlotController.rateNum[" + std::to_string(i) + "] is " +
                             std::to_string(slot->rateNum[i]) + ": an outcome weight cannot be negative");
    const eng::Ref<SlotWheel>* reels[] = {&slot->slotWheel1, &slot->slotWheel2, &slot->slotWheel3};
    const char* names[] = {"slotWheel1", "slotWheel2", "slotWheel3"};
    for (int k = 0; k < 3; ++k) {
        SlotWheel* w = reels[k]->get();
        // An unset reel is reported on its own, since its speed cannot be read; the remaining
        // reels are still checked.
        if (!w) {
            errors.push_back(at + "SlotController." + names[k] + " is not set");
        } else if (!SlotWheel::StopsFromEveryRest(w->defaultRotateSpeed)) {
            errors.push_back(at + "SlotController." + names[k] + ": SlotWheel.defaultRotateSpeed " +
                             std::to_string(w->defaultRotateSpeed) +
                             " skips the stop window from some rest symbol, so the reel would spin for ever");
        }
    }
}

void MapChecks::SlotMachines(const CityCheckInput& in, std::vector<std::string>& errors) {
    // The scene's own machines are checked before any template is spawned, so a test instance
    // cannot be mistaken for one of them.
    for (SlotController* s : allIn<SlotController>(in.world)) SlotMachine(s->node(), kScene, errors);
    for (StartLabelPool* pool : allIn<StartLabelPool>(in.world)) {
        const eng::Template* t = pool->slotObjPreferb.get();
        // A pool with no template set is not a fault here.
        if (!t) continue;
        // Put out once, away from everything, checked, and taken back.
        eng::Node* n = eng::spawn(in.world, t);
        if (!n) {
            errors.push_back(kScene + pool->node()->path() +
                             ": StartLabelPool.slotObjPreferb cannot be put out");
            continue;
        }
        if (!n->find<SlotController>())
            errors.push_back(kScene + pool->node()->path() +
                             ": StartLabelPool.slotObjPreferb has no SlotController at its root");
        SlotMachine(n, "template " + t->path() + ": ", errors);
        in.world.destroyNow(n);
    }
}

}  // namespace city::bake
