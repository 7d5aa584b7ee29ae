/*
 * Fills references between objects of a loaded city world. Run finds the two root nodes by name,
 * gives the locator to the mode, then walks the effect list and spawns a template for each pool
 * slot that is still unset. Each lookup may come back null, which quietly ends that branch; only a
 * template that cannot be read adds to errors and makes the result false.
 */
#include "authoring/bake/SystemWiring.h"

#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Spawn.h"
#include "engine/scene/Template.h"
#include "game/city/CitySenceController.h"
#include "game/city/TempObjControllor.h"
#include "game/city/VirtualMapController.h"

namespace city::bake {

namespace {
eng::Node* root(eng::World& w, const char* name) {
    for (eng::Node* r : w.roots())
        if (r->name() == name) return r;
    return nullptr;
}

// Turns an effect's field name into the address of the pool's reference, so the caller can test
// the slot and fill it. The names must match those in effects(); a name with no branch here gives
// null and its effect is skipped without an error.
eng::Ref<eng::Node>* effectField(TempObjControllor& t, const std::string& field) {
    if (field == "explosion") return &t.explosion;
    if (field == "brokenCar") return &t.brokenCar;
    if (field == "smoke") return &t.smoke;
    if (field == "eatLightLabelParticle") return &t.eatLightLabelParticle;
    if (field == "carSpark") return &t.carSpark;
    return nullptr;
}
}  // namespace

const std::vector<SystemWiring::Effect>& SystemWiring::effects() {
    static const std::vector<Effect> list = {{"explosion", "Effects/Explosion"},
                                             {"brokenCar", "Effects/BrokenCar"},
                                             {"smoke", "Effects/Smoke"},
                                             {"eatLightLabelParticle", "Effects/EatLightLabel"},
                                             {"carSpark", "Effects/CarSpark"}};
    return list;
}

bool SystemWiring::Run(eng::World& w, std::vector<std::string>& errors) {
    const size_t before = errors.size();
    eng::Node* systems = root(w, "Systems");
    eng::Node* world = root(w, "World");

    eng::Node* vm = systems ? systems->findChild("VirtualMap") : nullptr;
    eng::Node* modes = systems ? systems->findChild("GameController") : nullptr;
    auto* locator = vm ? vm->find<VirtualMapController>() : nullptr;
    if (auto* normal = modes ? modes->find<CitySenceController>() : nullptr; normal && locator)
        normal->virtualMapController = locator;

    eng::Node* fx = world ? world->findPath("Pools/Effects") : nullptr;
    if (auto* pool = fx ? fx->find<TempObjControllor>() : nullptr) {
        for (const Effect& e : effects()) {
            eng::Ref<eng::Node>* slot = effectField(*pool, e.field);
            // A slot that already holds an object is left alone, so wiring the same world again
            // does not spawn a second copy.
            if (!slot || slot->get()) continue;
            eng::Ref<eng::Template> t = eng::res().tmpl(e.path);
            if (!t) {
                errors.push_back(std::string("templates/") + e.path + ".json: the effect template for " +
                                 "TempObjControllor." + e.field + " cannot be read");
                continue;
            }
            *slot = eng::spawn(w, t, fx);
        }
    }
    // Compared with the count on entry, because the list may already hold faults from earlier
    // steps.
    return errors.size() == before;
}

}  // namespace city::bake
