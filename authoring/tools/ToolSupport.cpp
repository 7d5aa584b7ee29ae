/*
 * Spawns, places and completes a road point object for the road tools, and pads point numbers to
 * two digits.
 */
#include "authoring/tools/ToolSupport.h"

#include "engine/core/Log.h"
#include "engine/scene/Spawn.h"

namespace city::tools {

eng::Node* makePointObject(const char* tool, const eng::Template* tmpl, eng::Node* parent,
                           const std::string& name, eng::vec3 pos, eng::vec3 fwd, bool floorLayer) {
    if (!tmpl) {
        eng::Log::error(std::string(tool) + ": roadPointResource is not set");
        return nullptr;
    }
    eng::Node* n = eng::spawn(parent->world(), tmpl, parent);
    if (!n) return nullptr;
    n->setName(name);
    n->setPos(pos);
    n->setFwd(fwd);
    if (floorLayer) n->setLayer(std::string_view("Floor"));
    // A template that already carries a RoadPointInfo keeps it with its values; the component is
    // added just where it is lacking.
    if (!n->find<RoadPointInfo>()) n->add<RoadPointInfo>();
    return n;
}

std::string twoDigits(int k) {
    return (k < 10 ? "0" : "") + std::to_string(k);
}

}  // namespace city::tools
