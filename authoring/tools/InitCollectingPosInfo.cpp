/*
 * Sorts the pieces under the "Car", "HandGun" and "MachineGun" children of source into map blocks
 * and numbers them per kind. The walk goes block by block, row after row, so numbers follow the
 * position on the map first and the child order only within a block. The three counters run on
 * through all blocks, and a set of the placed pieces is kept for the check at the end.
 */
#include "authoring/tools/InitCollectingPosInfo.h"

#include <string>

#include "authoring/tools/BlockToolSupport.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"

namespace city {

ENG_REGISTER(InitCollectingPosInfo)

void InitCollectingPosInfo::reflect(eng::Reflect<InitCollectingPosInfo>& r) {
    r.editMode()
        .field("source", &InitCollectingPosInfo::source)
        .field("mapData", &InitCollectingPosInfo::mapData)
        .field("carIndex", &InitCollectingPosInfo::carIndex)
        .field("handGunIndex", &InitCollectingPosInfo::handGunIndex)
        .field("machineGunIndex", &InitCollectingPosInfo::machineGunIndex)
        .field("runFlag", &InitCollectingPosInfo::runFlag);
}

void InitCollectingPosInfo::onFrame() {
    if (runFlag) {
        runFlag = false;
        Run();
    }
}

void InitCollectingPosInfo::Run() {
    BlockMapDateNew* map = mapData.get();
    eng::Node* src = source.get();
    if (!map || !src) {
        eng::Log::error("InitCollectingPosInfo: source or mapData is not set");
        return;
    }
    // Each run numbers from 0 again; otherwise a second run would continue from the last count of
    // the first.
    carIndex = handGunIndex = machineGunIndex = 0;
    std::unordered_set<const eng::Node*> seen;
    std::vector<CollectingInfo> list;
    for (int y = 0; y < map->Rows(); ++y)
        for (int x = 0; x < static_cast<int>(map->blockLine[static_cast<size_t>(y)].blockLine.size()); ++x) {
            GetCollectingList(x, y, list, seen);
            // The one list is reused for every block and copied here. A block without pieces gets
            // an empty list, which also removes entries from an earlier run.
            map->BlockAt(x, y)->collectingInfoList = list;
        }
    for (int k = 0; k < src->childCount(); ++k) {
        const eng::Node* kind = src->child(k);
        // These names must match the ones tested in GetCollectingList; a new kind has to be added
        // in both places.
        if (kind->name() != "Car" && kind->name() != "HandGun" && kind->name() != "MachineGun") {
            // Such a piece would alias hand-gun piece 0.
            for (int i = 0; i < kind->childCount(); ++i)
                eng::Log::error("InitCollectingPosInfo: " + kind->child(i)->path() +
                                " is under an unknown kind \"" + kind->name() + "\"; skipped");
            continue;
        }
        blocktools::WarnLeftOut("InitCollectingPosInfo", *kind, seen);
    }
}

// Fills list with the pieces of one block and advances the member counters, so it has to be called
// once per block in a run. With two hand guns in block (0,0) and one in (1,0), the first call
// hands out 0 and 1 and the second hands out 2.
void InitCollectingPosInfo::GetCollectingList(int x, int y, std::vector<CollectingInfo>& list,
                                              std::unordered_set<const eng::Node*>& seen) {
    list.clear();
    for (int k = 0; k < source->childCount(); ++k) {
        const eng::Node* kind = source->child(k);
        int* counter = nullptr;
        // A starting value only; each branch that goes on to list pieces sets the type itself.
        COLLECTTYPE type = COLLECTTYPE::HANDGUN;
        const char* label = nullptr;
        if (kind->name() == "Car") {
            counter = &carIndex, type = COLLECTTYPE::CAR;
        } else if (kind->name() == "HandGun") {
            counter = &handGunIndex, type = COLLECTTYPE::HANDGUN, label = "handGunIndex : ";
        } else if (kind->name() == "MachineGun") {
            counter = &machineGunIndex, type = COLLECTTYPE::MACHINEGUN, label = "machineGunIndex : ";
        } else {
            continue;
        }
        for (int i = 0; i < kind->childCount(); ++i) {
            const eng::Node* c = kind->child(i);
            if (!blocktools::InBlock(*mapData, x, y, c->pos())) continue;
            seen.insert(c);
            if (label) {
                eng::Log::debug("x:y  == " + std::to_string(x) + ":" + std::to_string(y));
                eng::Log::debug(label + std::to_string(*counter));
            }
            // Reports without skipping: index 19 is the last one accepted silently, and a piece
            // with index 20 is logged but still listed.
            if (*counter > kMaxIndex)
                eng::Log::error("InitCollectingPosInfo: " + c->path() + " is piece " +
                                std::to_string(*counter) + " of its kind; a kind holds " +
                                std::to_string(kMaxIndex + 1));
            // The counter moves on only after the piece is stored, so the logged number and the
            // stored index agree.
            list.push_back({type, (*counter)++, c->pos()});
        }
    }
}

}  // namespace city
