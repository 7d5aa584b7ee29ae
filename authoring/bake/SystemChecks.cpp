/*
 * Checks that tables stored on scene components are long enough for the levels that index them,
 * and that each kind in a spawn profile can come up in a roll. Both checks look up their
 * components in the loaded scene, change nothing there and append one message per fault. A
 * component that is not found is passed over without a message, so an empty error list does not
 * prove that it exists.
 */
#include "authoring/bake/SystemChecks.h"

#include <algorithm>

#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "game/city/Controller.h"
#include "game/city/NPCPoolController.h"
#include "game/city/PoliceLevelCtl.h"
#include "game/foundation/NPCGenerateInfoList.h"

namespace city::bake {

namespace {
constexpr size_t kWantedLevels = 4;  // 0 to 3 stars
constexpr size_t kCityLevels = 4;    // the paid unlock stops below level 3

template <class T>
T* findIn(eng::World& w) {
    // Roots are searched in order and the first hit wins, so a second component of the same class
    // is not looked at.
    for (eng::Node* r : w.roots())
        if (T* t = r->findBelow<T>(true)) return t;
    return nullptr;
}

template <class V>
void need(const eng::Comp* c, const char* cls, const char* field, const V& v, size_t n, const char* what,
          std::vector<std::string>& errors) {
    // Only a table that is too short is a fault; extra entries pass. With n = 4, a table of 3 is
    // reported and one of 6 is not.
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
    // The tables below are indexed by city level, not by stars. Both counts are 4 at present but
    // are separate constants, so one can change without the other.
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

void SystemChecks::SpawnProfiles(const CityCheckInput& in, std::vector<std::string>& errors) {
    const NPCGenerateInfoList* list = findIn<NPCGenerateInfoList>(in.world);
    if (!list) return;
    for (size_t p = 0; p < list->infoList.size(); ++p) {
        const NPCGenerateInfo& g = list->infoList[p];
        const std::string at = "scenes/Trivanes.json: " + list->node()->path() +
                               ": NPCGenerateInfoList.infoList[" + std::to_string(p) + "]";
        // Rates and kinds are paired by index, so with unequal counts the band test would mean
        // nothing and the profile is skipped after this one message.
        if (g.rate.size() != g.aiInfo.size()) {
            errors.push_back(at + ": " + std::to_string(g.rate.size()) + " rates for " +
                             std::to_string(g.aiInfo.size()) + " kinds");
            continue;
        }
        // The upper end of the bands so far. Rates 30, 70, 100 give the first kind rolls 0 to 29,
        // the second 30 to 69 and the third 70 to 99; with 30, 30 the second band is empty and is
        // reported.
        int below = 0;
        for (size_t j = 0; j < g.rate.size(); ++j) {
            // A roll r takes kind j when below <= r < rate[j]; rolls run 0 to 99.
            if (g.rate[j] <= below || below >= 100)
                errors.push_back(at + ".rate[" + std::to_string(j) + "] = " + std::to_string(g.rate[j]) +
                                 ": that kind can never be rolled");
            // The maximum keeps a falling rate from reopening rolls already taken: with 50, 20, 40
            // the bound stays at 50, so both 20 and 40 are reported.
            below = std::max(below, g.rate[j]);
        }
        // An empty profile has no last rate to read, so it is left out. With rates 30 and 70 the
        // sum must be 70, and rolls from 70 to 99 then take no kind.
        if (!g.rate.empty() && g.sumAttackAIRate != g.rate.back())
            errors.push_back(at + ".sumAttackAIRate = " + std::to_string(g.sumAttackAIRate) +
                             ": it must equal the last rate " + std::to_string(g.rate.back()));
    }
}

}  // namespace city::bake
