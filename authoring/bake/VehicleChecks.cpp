/*
 * Spawns a throwaway copy of each template named by the first car pool found in the world and
 * turns what goes wrong into messages appended to errors. The copies hang under one inactive
 * holder, which is destroyed at the end so that the world keeps none of them. A world without a
 * pool adds no message. Each template gets at most one message, because the first failed test ends
 * its check.
 */
#include "authoring/bake/VehicleChecks.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/scene/Spawn.h"
#include "engine/scene/Template.h"
#include "game/ai/AICarPoolController.h"
#include "game/player/HealthController.h"
#include "game/player/VechicleController.h"

namespace city::bake {

void VehicleChecks::CarPool(const CityCheckInput& in, std::vector<std::string>& errors) {
    AICarPoolController* pool = nullptr;
    for (eng::Node* r : in.world.roots())
        if (!pool) pool = r->findBelow<AICarPoolController>(true);
    if (!pool) return;
    const std::string at = pool->node()->path() + ": AICarPoolController.";
    // Copies go under an inactive holder: no step of theirs runs while they are looked at.
    eng::Node* holder = in.world.create("VehicleChecks");
    holder->setOwnActive(false);
    auto check = [&](const eng::Ref<eng::Template>& t, const std::string& field) {
        if (!t) {
            errors.push_back(at + field + " names no template (missing or unreadable: see the log above)");
            return;
        }
        const std::string file = "templates/" + t->path() + ".json";
        // Loading problems show up just in the log, so the error count before and after the spawn
        // is compared; a copy that was made but logged an error is still refused.
        const int logErrors = eng::Log::errorCount();
        eng::Node* copy = eng::spawn(t, holder);
        if (!copy || eng::Log::errorCount() > logErrors) {
            errors.push_back(file + ": the template logged errors while loading (" + at + field + ")");
            return;
        }
        auto* car = copy->findBelow<VechicleController>(true);
        if (!car)
            errors.push_back(file + ": no VechicleController (" + at + field + ")");
        else if (!car->carHealth)
            errors.push_back(file + ": VechicleController.carHealth is not set (" + at + field + ")");
    };
    if (pool->aiCarPreferb.empty()) errors.push_back(at + "aiCarPreferb is empty");
    for (size_t i = 0; i < pool->aiCarPreferb.size(); ++i)
        check(pool->aiCarPreferb[i], "aiCarPreferb[" + std::to_string(i) + "]");
    check(pool->policePreferb, "policePreferb");
    in.world.destroyNow(holder);
}

}  // namespace city::bake
