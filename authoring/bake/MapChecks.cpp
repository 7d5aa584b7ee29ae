#include "authoring/bake/MapChecks.h"

#include <charconv>

#include "engine/core/Node.h"
#include "engine/core/World.h"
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

template <class T>
std::vector<T*> allIn(eng::World& w) {
    std::vector<T*> out;
    for (eng::Node* r : w.roots())
        for (T* t : r->findAllBelow<T>(true)) out.push_back(t);
    return out;
}

bool isIndex(const std::string& s) {
    int v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    return !s.empty() && ec == std::errc() && end == s.data() + s.size() && v >= 0;
}
}  // namespace

void MapChecks::Markers(const CityCheckInput& in, std::vector<std::string>& errors) {
    std::vector<eng::Node*> labelRoots;
    for (MinimapLightLabelController* c : allIn<MinimapLightLabelController>(in.world))
        if (eng::Node* root = c->lightLabelRoot.get()) labelRoots.push_back(root);
    for (eng::Node* root : labelRoots)
        for (int i = 0; i < root->childCount(); ++i) {
            eng::Node* kind = root->child(i);
            if (MiniMapController::RootMode(kind->name()) == GAMEMODE::NORMAL)
                errors.push_back(kScene + kind->path() + ": \"" + kind->name() +
                                 "\" is not one of the nine mission roots of the map's labels");
        }
    for (MapLabelStarController* m : allIn<MapLabelStarController>(in.world)) {
        eng::Node* n = m->node();
        eng::Node* parent = n->parent();
        const bool underRoot = parent && parent->parent() &&
                               std::find(labelRoots.begin(), labelRoots.end(), parent->parent()) !=
                                   labelRoots.end() &&
                               MiniMapController::RootMode(parent->name()) != GAMEMODE::NORMAL;
        if (!underRoot)
            errors.push_back(kScene + n->path() +
                             ": a map marker outside the nine mission roots (its tap would do nothing)");
        else if (!isIndex(n->name()))
            errors.push_back(kScene + n->path() + ": a map marker's name must be its mission index, not \"" +
                             n->name() + "\"");
    }
}

void MapChecks::LevelStars(const CityCheckInput& in, std::vector<std::string>& errors) {
    for (Controller* c : allIn<Controller>(in.world)) {
        const std::vector<int>& need = c->levelUnlockStarNum;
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
    if (!slot) return;
    const std::string at = where + machine->path() + ": ";
    for (size_t i = 0; i < slot->rateNum.size(); ++i)
        if (slot->rateNum[i] < 0)
            errors.push_back(at + "SlotController.rateNum[" + std::to_string(i) + "] is " +
                             std::to_string(slot->rateNum[i]) + ": an outcome weight cannot be negative");
    const eng::Ref<SlotWheel>* reels[] = {&slot->slotWheel1, &slot->slotWheel2, &slot->slotWheel3};
    const char* names[] = {"slotWheel1", "slotWheel2", "slotWheel3"};
    for (int k = 0; k < 3; ++k) {
        SlotWheel* w = reels[k]->get();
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
    for (SlotController* s : allIn<SlotController>(in.world)) SlotMachine(s->node(), kScene, errors);
    for (StartLabelPool* pool : allIn<StartLabelPool>(in.world)) {
        const eng::Template* t = pool->slotObjPreferb.get();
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
