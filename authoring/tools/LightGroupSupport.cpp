/*
 * Creates a light system under the road root for the builders and tells them, by a search over all
 * groups, whether a road point is already taken.
 */
#include "authoring/tools/LightGroupSupport.h"

#include "engine/core/Log.h"
#include "engine/scene/Spawn.h"

namespace city::tools {

LightSystem* newLightSystem(const char* tool, InitMapInfo* initMap, const eng::Template* tmpl,
                            eng::Ref<RoadInfoList>& roadinfolist) {
    eng::Node* root = initMap ? initMap->roadRoot.get() : nullptr;
    if (!root || !tmpl) {
        eng::Log::error(std::string(tool) +
                        ": initMap (with its roadRoot) and preferbLightSystem must be set");
        return nullptr;
    }
    // Set before the spawn, so the caller's reference changes even if the spawn then fails.
    roadinfolist = root->find<RoadInfoList>();
    eng::Node* n = eng::spawn(root->world(), tmpl, nullptr);
    if (!n) return nullptr;
    n->attachAtOrigin(root);
    LightSystem* ls = n->find<LightSystem>();
    // A template that carries no LightSystem still works, since its instance is given one here.
    if (!ls) ls = n->add<LightSystem>();
    return ls;
}

bool grouped(const LightSystem& ls, const RoadPointInfo* p) {
    for (const auto& g : ls.lightpoint)
        for (const auto& e : g.CrossPoint)
            if (e.get() == p) return true;
    return false;
}

}  // namespace city::tools
