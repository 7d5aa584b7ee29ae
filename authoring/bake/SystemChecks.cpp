#include "authoring/bake/SystemChecks.h"

#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "game/city/Controller.h"
#include "game/city/NPCPoolController.h"
#include "game/city/PoliceLevelCtl.h"

namespace city::bake {

namespace {
constexpr size_t kWantedLevels = 4;  // 0 to 3 stars
constexpr size_t kCityLevels = 4;    // the paid unlock stops below level 3

template <class T>
T* findIn(eng::World& w) {
    for (eng::Node* r : w.roots())
        if (T* t = r->findBelow<T>(true)) return t;
    return nullptr;
}

template <class V>
void need(const eng::Comp* c, const char* cls, const char* field, const V& v, size_t n, const char* what,
          std::vector<std::string>& errors) {
    if (v.size() >= n) return;
    errors.push_back("scenes/Trivanes.json: " + c->node()->path() + ": " + cls + "." + field + " has " +
                     std::to_string(v.size()) + " entries; " + what + " need " + std::to_string(n));
}
}  // namespace

void SystemChecks::LevelArrays(const CityCheckInput& in, std::vector<std::string>& errors) {
    if (const PoliceLevelCtl* p = findIn<PoliceLevelCtl>(in.world)) {
        const char* w = "the wanted levels";
        need(p, "PoliceLevelCtl", "levelScorce", p->levelScorce, kWantedLevels, w, errors);
        need(p, "PoliceLevelCtl", "policeCarNum", p->policeCarNum, kWantedLevels, w, errors);
        need(p, "PoliceLevelCtl", "policeNum", p->policeNum, kWantedLevels, w, errors);
        need(p, "PoliceLevelCtl", "policeLevel", p->policeLevel, kWantedLevels, w, errors);
        need(p, "PoliceLevelCtl", "safeDis", p->safeDis, kWantedLevels, w, errors);
        need(p, "PoliceLevelCtl", "reduceScorce", p->reduceScorce, kWantedLevels, w, errors);
        need(p, "PoliceLevelCtl", "police1Rate", p->police1Rate, kWantedLevels, w, errors);
        need(p, "PoliceLevelCtl", "police2HGRate", p->police2HGRate, kWantedLevels, w, errors);
    }
    const char* c = "the city levels";
    if (const NPCPoolController* n = findIn<NPCPoolController>(in.world)) {
        need(n, "NPCPoolController", "normalAIHealthVal", n->normalAIHealthVal, kCityLevels, c, errors);
        need(n, "NPCPoolController", "normalAIFallingMoney", n->normalAIFallingMoney, kCityLevels, c, errors);
    }
    if (const Controller* b = findIn<Controller>(in.world)) {
        need(b, "Controller", "startCarPos", b->startCarPos, kCityLevels, c, errors);
        need(b, "Controller", "startCarRot", b->startCarRot, kCityLevels, c, errors);
        need(b, "Controller", "levelUnlockStarNum", b->levelUnlockStarNum, kCityLevels, c, errors);
    }
}

}  // namespace city::bake
