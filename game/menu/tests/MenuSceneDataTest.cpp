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
#include "game/menu/StoreDataCheck.h"
#include "game/menu/tests/MenuFixture.h"

namespace city::test {
namespace {

// Runs StoreDataCheck over two inputs: the baked menu scene, which must give no faults, and a
// small hand-made store, which must give three known ones. The second shows that an empty list
// from the first means good data and not a check that reports nothing.
constexpr int kCollectionLock = StoreDataCheck::kCollectionLock;

class MenuSceneDataTest : public MenuTest {};

TEST_F(MenuSceneDataTest, ShippedPacksAndDailyTargetsPassTheGuards) {
    // The baked scene: the store's prices and the daily targets come in from the tables at bake time.
    const std::string file = CITY_BAKED_MENU;
    std::string err;
    auto desc = eng::parseSceneFile(file, err);
    ASSERT_TRUE(desc) << err;
    eng::buildDesc(w(), *desc, eng::BuildOptions{});
    // Searches each root in turn and stops at the first pack page, since its place in the scene is
    // not fixed here.
    auto* packs = [&]() -> PackPageController* {
        for (eng::Node* r : w().roots())
            if (auto* p = r->findBelow<PackPageController>(true)) return p;
        return nullptr;
    }();
    ASSERT_TRUE(packs) << file << " has no pack page";
    // A pack page with an empty list would give no pack faults, so the count is checked before the
    // guards run.
    ASSERT_EQ(packs->page.size(), 3u);
    const auto faults = StoreDataCheck::Faults(w());
    // One failure per fault, so a single run lists them all.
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
    // Six entries make index 5 exist, so the collection lock alone is what makes pack entry 0 a
    // fault.
    hand->itemHandGunList.resize(6);
    hand->itemHandGunList[5].unlockByLevel = kCollectionLock;
    auto* tasks = make("tasks", nullptr)->add<DailyTaskController>();
    tasks->dailyTaskCompleteNum0 = std::vector<int>(9, 1);
    tasks->dailyTaskCompleteNum1 = std::vector<int>(9, 1);
    tasks->dailyTaskCompleteNum2 = std::vector<int>(9, 1);
    tasks->dailyTaskCompleteNum2[4] = 0;
    EXPECT_EQ(StoreDataCheck::Faults(*packs, hand, nullptr, nullptr, tasks),
              (std::vector<std::string>{"pack 0 entry 0: hand gun 5 is a collection item or missing",
                                        "pack 0 entry 1: a kind that grants nothing",
                                        "daily line 3 kind 4: target below 1"}));
}

}  // namespace
}  // namespace city::test
