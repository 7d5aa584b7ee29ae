// The arena missions on the baked city, for a returning player: survival 0 with every gangster shot as it
// appears, and assassination 0 with the target shot first. Each ends with one winning page, and after OK
// free roam resumes at the mission's exit with nothing of the arena left. Then the car-robbery tutorial of a
// new user on the first city's street, from the street trigger to the win.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/TapListener.h"
#include "game/ai/AICarPoolController.h"
#include "game/ai/AIsystem_script.h"
#include "game/gameui/GameUIController.h"
#include "game/gameui/MapDrawPath.h"
#include "game/gameui/MiniMapController.h"
#include "game/missions/FightingModeController.h"
#include "game/missions/RobCarCOllider.h"
#include "game/missions/RobCarModeController.h"
#include "game/missions/SurvivalModeController.h"
#include "game/missions/TaskLabelController.h"
#include "game/player/CarManage.h"
#include "game/player/VechicleController.h"
#include "tests/BakedCityRun.h"

namespace city::test {
namespace {

// Past the tutorial, above the gates of the first survival, assassination and car robbery.
constexpr int kGameState = 7;

void kill(AIController* ai) {
    ai->healthCtl->Damaged(100000.f);
}

TEST(ArenaScenario, SurvivalZeroWithEveryGangsterShotAsHeAppears) {
    BakedCityRun run(kGameState, 7);
    ASSERT_TRUE(run.ok);
    auto* mode = dynamic_cast<SurvivalModeController*>(run.gc->survivalMode.get());
    ASSERT_TRUE(mode);
    run.gc->ChangeMode(GAMEMODE::SURVIVAL, 0);
    ASSERT_TRUE(mode->info) << "the arena of mission 0 is baked";
    std::vector<int> kinds;
    run.runUntil([&] { return mode->resultPages() > 0; },
                 [&](AIController* ai) {
                     kinds.push_back(static_cast<int>(ai->type));
                     kill(ai);
                 },
                 300.f);
    ASSERT_EQ(mode->resultPages(), 1);
    EXPECT_FALSE(mode->lastResultFail());
    EXPECT_EQ(mode->lastResultScore(), static_cast<int>(mode->useTime));
    // Mission 0: a group of three waves and one of four, one gangster each, kinds cycling 0, 2, 5.
    EXPECT_EQ(kinds, (std::vector<int>{0, 2, 5, 0, 2, 5, 0}));
    run.backToFreeRoam();
    EXPECT_EQ(run.gc->curGameMode, GAMEMODE::NORMAL);
    const TaskInfo& info = TaskLabelController::instance->survivalTaskInfo[0];
    EXPECT_NEAR(run.player->node()->pos().x, info.exitPlayerPos.x, 0.5f);
    EXPECT_NEAR(run.player->node()->pos().z, info.exitPlayerPos.z, 0.5f);
    EXPECT_FALSE(run.anyRootNamed("SurvivalMode0")) << "the arena is gone";
}

TEST(ArenaScenario, AssassinationZeroWithTheTargetShotFirst) {
    BakedCityRun run(kGameState, 7);
    ASSERT_TRUE(run.ok);
    auto* mode = dynamic_cast<FightingModeController*>(run.gc->fightingMode.get());
    ASSERT_TRUE(mode);
    run.gc->ChangeMode(GAMEMODE::FIGHTING, 0);
    ASSERT_TRUE(mode->targetAI);
    EXPECT_EQ(run.pool->enableAIList.size(), 4u) << "two groups of two guards";
    run.runUntil([&] { return !mode->beforeGameFlag; }, 10.f);
    run.run(2.f);
    const float left = mode->restTime;
    kill(mode->targetAI.get());
    ASSERT_EQ(mode->resultPages(), 1);
    EXPECT_FALSE(mode->lastResultFail());
    EXPECT_EQ(mode->lastResultScore(), static_cast<int>(left));
    EXPECT_GT(left, 100.f);
    run.backToFreeRoam();
    const TaskInfo& info = TaskLabelController::instance->fightingTaskInfo[0];
    EXPECT_NEAR(run.player->node()->pos().x, info.exitPlayerPos.x, 0.5f);
    EXPECT_FALSE(run.anyRootNamed("Fighting0"));
    EXPECT_TRUE(run.pool->enableAIList.empty() || run.gc->curGameMode == GAMEMODE::NORMAL);
}

TEST(ArenaScenario, TheCarRobberyTutorialOnTheFirstCitysStreetFromTheTriggerToTheWin) {
    BakedCityRun run(kGameState, 7, true);
    ASSERT_TRUE(run.ok);
    auto* mode = dynamic_cast<RobCarModeController*>(run.gc->robbingCarMode.get());
    AICarPoolController* cars = AICarPoolController::instance.get();
    GameUIController* hud = GameUIController::instance.get();
    ASSERT_TRUE(mode && cars && hud && CarManage::instance);
    run.gc->ChangeMode(GAMEMODE::ROBCAR, 0);
    run.run(0.7f);
    ASSERT_TRUE(mode->robCarTutorialFlag) << "a new user who never robbed a car";
    ASSERT_TRUE(mode->minimapController && mode->minimapController->mapDrawPath);
    const MapDrawPath* mapPath = mode->minimapController->mapDrawPath.get();
    EXPECT_FALSE(mapPath->carFlag) << "no parked-car marker during the robbery";
    RobCarUIRoot* overlay = mode->robCarUI.get();
    ASSERT_TRUE(overlay && overlay->tutorialCollider);
    EXPECT_EQ(mode->targetCarType, 3);

    // The street trigger: two cars of kinds 0 and 3 come out on the tutorial street.
    run.player->TeleportTo(overlay->tutorialCollider->pos());
    run.runUntil([&] { return mode->robCarTutorialState == 1; }, 1.f);
    ASSERT_EQ(mode->robCarTutorialState, 1);
    AIsystem_script* sports = nullptr;
    std::vector<int> kinds;
    for (const eng::vec3& spot : mode->tutorialCarPos)
        for (auto& c : cars->enableList)
            if (c && eng::distance(c->node()->pos(), spot) < 3.f) {
                kinds.push_back(c->CARINDEX);
                if (c->CARINDEX == 3) sports = c.get();
            }
    EXPECT_EQ(kinds, (std::vector<int>{0, 3})) << "placed where the street says";
    ASSERT_TRUE(sports && sports->carCtl);

    // Into the pictured car through the door button: the tick, step 2.
    VechicleController* car = sports->carCtl.get();
    run.player->TeleportTo(car->getOnPoint->pos());
    run.runUntil([&] { return CarManage::instance->nearestCar.get() == car; }, 1.f);
    ASSERT_EQ(CarManage::instance->nearestCar.get(), car);
    eng::TapListener* door = hud->ctl_GetOnCarBtn.get();
    door->onClick.raise(door->node());
    run.run(1.5f);
    ASSERT_EQ(run.player->curState, PLAYERSTATE::CAR);
    EXPECT_EQ(mode->robCarTutorialState, 2);
    EXPECT_TRUE(overlay->rightPic->isActive());
    EXPECT_TRUE(mode->minimapController->targetFlag) << "the city's map shows the destination";

    // Into the destination: the tutorial's win.
    car->TeleportTo(mode->finishLabel->pos());
    run.runUntil([&] { return mode->resultPages() > 0; }, 2.f);
    ASSERT_EQ(mode->resultPages(), 1);
    EXPECT_FALSE(mode->lastResultFail());
    EXPECT_EQ(mode->lastResultScore(), 1);
    EXPECT_EQ(StoreDateController::GetPrefInt("RobCarTutorial", 0), 1);
    run.backToFreeRoam();
    EXPECT_EQ(run.gc->curGameMode, GAMEMODE::NORMAL);
    EXPECT_TRUE(mapPath->carFlag) << "the own car's marker is back where it is parked";
}

}  // namespace
}  // namespace city::test
