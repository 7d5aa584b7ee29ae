/*
 * Sorts the map's collectables into lists by kind and places a named copy of an object at each car
 * entry. The two steps are started separately: Run fills the lists and logs their sizes, while
 * runFlag only places copies from whatever carList holds. Run therefore has to come first unless
 * the list was filled by other means.
 */
#include "authoring/tools/PrintCollectingInfo.h"

#include <string>

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneIo.h"

namespace city {

ENG_REGISTER(PrintCollectingInfo)

void PrintCollectingInfo::reflect(eng::Reflect<PrintCollectingInfo>& r) {
    r.editMode()
        .field("mapData", &PrintCollectingInfo::mapData)
        .field("carList", &PrintCollectingInfo::carList)
        .field("handGunList", &PrintCollectingInfo::handGunList)
        .field("machineGunList", &PrintCollectingInfo::machineGunList)
        .field("pre", &PrintCollectingInfo::pre)
        .field("runFlag", &PrintCollectingInfo::runFlag)
        .method("Run", &PrintCollectingInfo::Run);
}

void PrintCollectingInfo::onFrame() {
    if (runFlag) {
        runFlag = false;
        eng::Log::debug("Run");
        SetCarPos();
    }
}

void PrintCollectingInfo::SetCarPos() {
    eng::Node* source = pre.get();
    if (!source) return;
    // Each copy goes beside pre, under the same parent, and takes its position from the entry but
    // its rotation from pre. Entries with equal indices give copies with equal names.
    for (const CollectingInfo& c : carList)
        if (eng::Node* copy = eng::copyTree(*source, source->parent(), eng::atWorld(c.pos, source->rot())))
            copy->setName(std::to_string(c.index));
}

void PrintCollectingInfo::Run() {
    // The lists are not cleared first: four cars in the map give 4 entries after one call and 8
    // after two. Without a map nothing is added, but the counts are still logged.
    if (BlockMapDateNew* map = mapData.get())
        for (const auto& line : map->blockLine)
            for (const auto& b : line.blockLine)
                for (const CollectingInfo& c : b.collectingInfoList) switch (c.type) {
                        case COLLECTTYPE::HANDGUN:
                            handGunList.push_back(c);
                            break;
                        case COLLECTTYPE::MACHINEGUN:
                            machineGunList.push_back(c);
                            break;
                        case COLLECTTYPE::CAR:
                            carList.push_back(c);
                            break;
                    }
    eng::Log::debug("CarListNum!!!!!!!!!!!!!!: " + std::to_string(carList.size()));
    eng::Log::debug("HandGunListNum!!!!!!!!!!!!!!: " + std::to_string(handGunList.size()));
    eng::Log::debug("MachineGunListNum!!!!!!!!!!!!!!: " + std::to_string(machineGunList.size()));
}

}  // namespace city
