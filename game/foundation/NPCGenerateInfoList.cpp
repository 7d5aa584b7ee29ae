/*
 * Keeps the first created holder as instance and exposes its infoList to reflection; a later
 * holder neither replaces it nor clears it.
 */
#include "game/foundation/NPCGenerateInfoList.h"

#include "engine/core/Fields.h"

namespace city {

void NPCGenerateInfoList::reflect(eng::Reflect<NPCGenerateInfoList>& r) {
    r.field("infoList", &NPCGenerateInfoList::infoList);
}

void NPCGenerateInfoList::onCreate() {
    if (!instance) instance = this;
}

void NPCGenerateInfoList::Destroy() {
    if (instance.get() == this) instance = nullptr;
}

ENG_REGISTER(NPCGenerateInfoList)

}  // namespace city
