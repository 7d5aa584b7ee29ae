/*
 * Keeps the first created component as the shared instance and answers lookups from shared copies
 * made on demand, so what a holder writes to a record does not reach the authored lists.
 */
#include "game/player/GunInfoList.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"

namespace city {

ENG_REGISTER(GunInfoList)

void GunInfoList::reflect(eng::Reflect<GunInfoList>& r) {
    r.field("machineGunInfoList", &GunInfoList::machineGunInfoList)
        .field("handGunInfoList", &GunInfoList::handGunInfoList);
}

void GunInfoList::onCreate() {
    if (!instance) instance = this;
}

void GunInfoList::onDestroyed() {
    // Only the registered object clears the pointer; a duplicate being destroyed leaves the first
    // one in place.
    if (instance.get() == this) instance = nullptr;
}

std::shared_ptr<GunsInfo> GunInfoList::GetGunInfo(int gunType, int gunLevel) {
    std::vector<GunsInfo>& list = gunType != 0 ? handGunInfoList : machineGunInfoList;
    std::vector<std::shared_ptr<GunsInfo>>& shared = gunType != 0 ? sharedHand_ : sharedMachine_;
    if (gunLevel < 0 || gunLevel >= static_cast<int>(list.size())) {
        eng::Log::once("GunInfoList.level",
                       "GunInfoList: no gun record of that level; the NPC keeps its gun");
        return nullptr;
    }
    // The records are authored as values; the first lookup turns each into the one shared record.
    if (shared.size() != list.size()) {
        // Rebuilding makes new records: holders of the old ones keep them alive but no longer
        // share stats with later lookups.
        shared.clear();
        for (const GunsInfo& g : list) shared.push_back(std::make_shared<GunsInfo>(g));
    }
    return shared[static_cast<size_t>(gunLevel)];
}

}  // namespace city
