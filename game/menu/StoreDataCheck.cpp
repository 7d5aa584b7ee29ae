/*
 * Checks the store's hand-filled tables and returns one line of text for each problem found, so an
 * empty list means that none of these checks failed. One overload finds the pages in a world and
 * passes them to the other, which compares the pack entries with the gun and vehicle lists and
 * then tests the daily task targets. It only reads the pages and changes nothing in them.
 */
#include "game/menu/StoreDataCheck.h"

#include <algorithm>

#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "game/menu/CarPageControllor.h"
#include "game/menu/DailyTaskController.h"
#include "game/menu/HandGunPageController.h"
#include "game/menu/MachineGunPageController.h"
#include "game/menu/PackPage.h"
#include "game/menu/PackPageController.h"

namespace city {

namespace {
// True also for an index outside the list, not just for a collection item, which is why the
// messages name both cases. The range tests come first so that the list is never read out of
// bounds: with 5 guns, both -1 and 5 stop there.
bool gunLocked(const std::vector<ItemGunInfo>& list, int i) {
    return i < 0 || static_cast<size_t>(i) >= list.size() ||
           list[static_cast<size_t>(i)].unlockByLevel == StoreDataCheck::kCollectionLock;
}

// Returns the first match in the order of the world's roots, or null when no root has one.
template <class T>
T* findIn(eng::World& w) {
    for (eng::Node* r : w.roots())
        if (T* t = r->findBelow<T>(true)) return t;
    return nullptr;
}
}  // namespace

std::vector<std::string> StoreDataCheck::Faults(const PackPageController& packs,
                                                const HandGunPageController* hand,
                                                const MachineGunPageController* machine,
                                                const CarPageControllor* car,
                                                const DailyTaskController* tasks) {
    std::vector<std::string> out;
    for (size_t p = 0; p < packs.page.size(); ++p) {
        const PackPage* page = packs.page[p].get();
        const std::string name = "pack " + std::to_string(p);
        if (!page) {
            out.push_back(name + " is missing");
            continue;
        }
        if (page->type.size() != page->itemIndex.size() || page->type.size() != page->itemNum.size())
            out.push_back(name + ": type, itemIndex and itemNum differ in length");
        // Unequal lengths are reported above, and the check goes on with the entries that all
        // three lists have. With lengths 3, 3 and 2, entries 0 and 1 are checked and entry 2 is
        // not.
        const size_t n = std::min({page->type.size(), page->itemIndex.size(), page->itemNum.size()});
        for (size_t e = 0; e < n; ++e) {
            const int i = page->itemIndex[e];
            const std::string entry = name + " entry " + std::to_string(e);
            if (page->itemNum[e] < 1) out.push_back(entry + ": grants fewer than 1");
            switch (page->type[e]) {
                // A page that was not found counts like a missing item, so each entry that needs
                // it is reported. The machine gun and vehicle cases work the same way.
                case ITEMTYPE::HANDGUN:
                    if (!hand || gunLocked(hand->itemHandGunList, i))
                        out.push_back(entry + ": hand gun " + std::to_string(i) +
                                      " is a collection item or missing");
                    break;
                case ITEMTYPE::MACHINEGUN:
                    if (!machine || gunLocked(machine->itemMachineGunList, i))
                        out.push_back(entry + ": machine gun " + std::to_string(i) +
                                      " is a collection item or missing");
                    break;
                case ITEMTYPE::CAR:
                    if (!car || i < 0 || static_cast<size_t>(i) >= car->itemCarList.size() ||
                        car->itemCarList[static_cast<size_t>(i)].unlockByLevel == kCollectionLock)
                        out.push_back(entry + ": vehicle " + std::to_string(i) +
                                      " is a collection item or missing");
                    break;
                // Kits have no item list to look up, so their index is not checked; the amount was
                // tested above.
                case ITEMTYPE::HEALTHKIT:
                    break;
                default:
                    out.push_back(entry + ": a kind that grants nothing");
                    break;
            }
        }
    }
    if (tasks) {
        const std::vector<int>* lines[3] = {&tasks->dailyTaskCompleteNum0, &tasks->dailyTaskCompleteNum1,
                                            &tasks->dailyTaskCompleteNum2};
        for (int l = 0; l < 3; ++l) {
            if (lines[l]->size() != DailyTaskController::kKinds)
                out.push_back("daily line " + std::to_string(l + 1) + ": needs 9 targets");
            for (size_t k = 0; k < lines[l]->size(); ++k)
                if ((*lines[l])[k] < 1)
                    out.push_back("daily line " + std::to_string(l + 1) + " kind " + std::to_string(k) +
                                  ": target below 1");
        }
    }
    return out;
}

// Without a pack page the check ends early, and the daily targets are not tested either. Without a
// task page the packs are still checked. A missing gun or vehicle page gets no line of its own
// here; it shows up through the pack entries that need it.
std::vector<std::string> StoreDataCheck::Faults(eng::World& w) {
    auto* packs = findIn<PackPageController>(w);
    auto* tasks = findIn<DailyTaskController>(w);
    std::vector<std::string> out;
    if (!packs) out.push_back("no pack page (PackPageController)");
    if (!tasks) out.push_back("no daily task page (DailyTaskController)");
    if (!packs) return out;
    auto more = Faults(*packs, findIn<HandGunPageController>(w), findIn<MachineGunPageController>(w),
                       findIn<CarPageControllor>(w), tasks);
    out.insert(out.end(), more.begin(), more.end());
    return out;
}

}  // namespace city
