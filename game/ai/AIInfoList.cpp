/*
 * Publishes the first table created as the shared instance and looks up stats by kind and level.
 */
#include "game/ai/AIInfoList.h"

#include <algorithm>

#include "engine/core/Fields.h"
#include "engine/core/Log.h"

namespace city {

ENG_REGISTER(AIInfoList)

void AIInfoList::reflect(eng::Reflect<AIInfoList>& r) {
    r.field("aiData", &AIInfoList::aiData);
}

void AIInfoList::onCreate() {
    if (!instance) instance = this;
}

void AIInfoList::onDestroyed() {
    // Destroying a second table leaves the shared one in place.
    if (instance.get() == this) instance = nullptr;
}

const AIInfo* AIInfoList::GetAIInfo(int typeIndex, int level) const {
    if (typeIndex < 0 || typeIndex >= static_cast<int>(aiData.size()) ||
        aiData[static_cast<size_t>(typeIndex)].infoList.empty()) {
        eng::Log::once("AIInfoList.kind", "AIInfoList: no stats row for NPC kind " +
                                              std::to_string(typeIndex) + "; that spawn is skipped");
        return nullptr;
    }
    const auto& levels = aiData[static_cast<size_t>(typeIndex)].infoList;
    // Levels beyond the table (survival missions ask for up to 7) use the last one.
    const int l = std::clamp(level, 0, static_cast<int>(levels.size()) - 1);
    // With 3 levels, a request for 7 gives index 2 and one for -1 gives 0. The pointer leads into
    // aiData and goes stale if that vector reallocates.
    return &levels[static_cast<size_t>(l)];
}

}  // namespace city
