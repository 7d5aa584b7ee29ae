#pragma once
// What both light-group builders share: a new light system under the road root, and the group lookup.
#include "authoring/tools/InitMapInfo.h"
#include "engine/core/Ref.h"
#include "engine/scene/Template.h"
#include "game/city/LightSystem.h"
#include "game/city/RoadInfoList.h"
#include "game/city/RoadPointInfo.h"

namespace city::tools {

/// Instantiates the light-system template under the road root at local zero; null (logged) when something
/// it needs is missing.
LightSystem* newLightSystem(const char* tool, InitMapInfo* initMap, const eng::Template* tmpl,
                            eng::Ref<RoadInfoList>& roadinfolist);

/// True when p is listed in the CrossPoint list of any group of ls.
bool grouped(const LightSystem& ls, const RoadPointInfo* p);

/// p's link i, or null.
inline RoadPointInfo* linkAt(const RoadPointInfo& p, int i) {
    return i >= 0 && i < static_cast<int>(p.linkPoint.size()) ? p.linkPoint[static_cast<size_t>(i)].get()
                                                              : nullptr;
}

}  // namespace city::tools
