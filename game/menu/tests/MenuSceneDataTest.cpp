// The shipped menu scene's store data: no pack sells a collection item or a kind that grants nothing, and
// every daily target is at least 1.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/SceneDesc.h"
#include "engine/scene/SceneIo.h"
#include "game/menu/CarPageControllor.h"
#include "game/menu/DailyTaskController.h"
#include "game/menu/HandGunPageController.h"
#include "game/menu/MachineGunPageController.h"
#include "game/menu/PackPage.h"
#include "game/menu/PackPageController.h"
#include "game/menu/tests/MenuFixture.h"

namespace city::test {
namespace {

constexpr int kCollectionLock = 99;

/// What a shop's data would do wrong: one message per fault, naming the pack or the line.
std::vector<std::string> storeDataFaults(const PackPageController& packs, const HandGunPageController* hand,
                                         const MachineGunPageController* machine,
                                         const CarPageControllor* car, const DailyTaskController* tasks) {
    std::vector<std::string> out;
    auto gunLocked = [](const std::vector<ItemGunInfo>& list, int i) {
        return i < 0 || static_cast<size_t>(i) >= list.size() ||
               list[static_cast<size_t>(i)].unlockByLevel == kCollectionLock;
    };
    for (size_t p = 0; p < packs.page.size(); ++p) {
        const PackPage* page = packs.page[p].get();
        if (!page) {
            out.push_back("pack " + std::to_string(p) + " is missing");
            continue;
        }
        const std::string name = "pack " + std::to_string(p);
        if (page->type.size() != page->itemIndex.size() || page->type.size() != page->itemNum.size())
            out.push_back(name + ": type, itemIndex and itemNum differ in length");
        const size_t n = std::min({page->type.size(), page->itemIndex.size(), page->itemNum.size()});
        for (size_t e = 0; e < n; ++e) {
            const int i = page->itemIndex[e];
            const std::string entry = name + " entry " + std::to_string(e);
            if (page->itemNum[e] < 1) out.push_back(entry + ": grants fewer than 1");
            switch (page->type[e]) {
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

class MenuSceneDataTest : public MenuTest {};

TEST_F(MenuSceneDataTest, ShippedPacksAndDailyTargetsPassTheGuards) {
    const std::string file = std::string(CITY_ASSETS_DIR) + "/scenes/MenuSence.json";
    std::string err;
    auto desc = eng::parseSceneFile(file, err);
    ASSERT_TRUE(desc) << err;
    eng::buildDesc(w(), *desc, eng::BuildOptions{});
    auto find = [&]<class T>(T*) -> T* {
        T* found = nullptr;
        for (eng::Node* r : w().roots())
            r->visit([&](eng::Node* n) {
                if (!found) found = n->find<T>();
            });
        return found;
    };
    auto* packs = find(static_cast<PackPageController*>(nullptr));
    ASSERT_TRUE(packs) << file << " has no pack page";
    ASSERT_EQ(packs->page.size(), 3u);
    auto* tasks = find(static_cast<DailyTaskController*>(nullptr));
    ASSERT_TRUE(tasks);
    const auto faults = storeDataFaults(*packs, find(static_cast<HandGunPageController*>(nullptr)),
                                        find(static_cast<MachineGunPageController*>(nullptr)),
                                        find(static_cast<CarPageControllor*>(nullptr)), tasks);
    for (const auto& f : faults) ADD_FAILURE() << file << ": " << f;
}

TEST_F(MenuSceneDataTest, TheGuardsReportABadPackAndTarget) {
    eng::Node* n = make("packs", nullptr);
    auto* packs = n->add<PackPageController>();
    auto* page = make("p", n)->add<PackPage>();
    page->type = {ITEMTYPE::HANDGUN, ITEMTYPE::MONEY};
    page->itemIndex = {5, 0};
    page->itemNum = {1, 1};
    packs->page = {page};
    auto* hand = make("hand", nullptr)->add<HandGunPageController>();
    hand->itemHandGunList.resize(6);
    hand->itemHandGunList[5].unlockByLevel = kCollectionLock;
    auto* tasks = make("tasks", nullptr)->add<DailyTaskController>();
    tasks->dailyTaskCompleteNum0 = std::vector<int>(9, 1);
    tasks->dailyTaskCompleteNum1 = std::vector<int>(9, 1);
    tasks->dailyTaskCompleteNum2 = std::vector<int>(9, 1);
    tasks->dailyTaskCompleteNum2[4] = 0;
    EXPECT_EQ(storeDataFaults(*packs, hand, nullptr, nullptr, tasks),
              (std::vector<std::string>{"pack 0 entry 0: hand gun 5 is a collection item or missing",
                                        "pack 0 entry 1: a kind that grants nothing",
                                        "daily line 3 kind 4: target below 1"}));
}

}  // namespace
}  // namespace city::test
