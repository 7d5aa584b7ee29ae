#pragma once
// Small helpers shared by the road tools: road ends of the older format, point objects made from a template,
// and the editor's line sink.
#include <string>
#include <vector>

#include "engine/core/Comp.h"
#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/edit/LineSink.h"
#include "engine/math/Types.h"
#include "engine/scene/Template.h"
#include "game/city/RoadInfo.h"
#include "game/city/RoadPointInfo.h"

namespace city::tools {

/// The line sink of the edit host, or null at run time.
inline eng::LineSink* lineSink(const eng::Comp& c) {
    return c.node() ? c.engine().get<eng::LineSink>() : nullptr;
}

/// The first and the last real road point of an older road (entries 1 and n-2 of a curve), or null.
inline RoadPointInfo* firstEnd(const RoadInfo& r) {
    return r.At(r.FirstEndIndex());
}
inline RoadPointInfo* lastEnd(const RoadInfo& r) {
    return r.At(r.LastEndIndex());
}

/// The name of the road object carrying r.
inline std::string roadName(const RoadInfo& r) {
    return r.node() ? r.node()->name() : std::string("?");
}

/// A new point object from tmpl under parent, named and placed, facing fwd; null (logged as an error naming
/// the tool) when the template is missing.
eng::Node* makePointObject(const char* tool, const eng::Template* tmpl, eng::Node* parent,
                           const std::string& name, eng::vec3 pos, eng::vec3 fwd, bool floorLayer);

/// A two-digit point number: "01" to "09", then "10", "11" and so on.
std::string twoDigits(int k);

}  // namespace city::tools
