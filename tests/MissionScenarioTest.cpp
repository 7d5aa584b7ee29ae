// A mission on the baked city through the real HUD and result page, for a returning player at the first
// guided step: the start label of GUNKILLING 0 is out near him, walking into it opens the task box, OK on the
// box and on the briefing starts the run, the player shoots nine persons, the time runs out into one result
// page that rates, pays and saves the run, and the player is back at the mission's exit. The win opens the
// next guided step, so DRIVING0 0 is offered and driven through its checkpoints to its finish.
#include <gtest/gtest.h>

#include "engine/anim/ClipPlayer.h"
#include "engine/math/Math.h"
#include "game/foundation/StoreDateController.h"
#include "game/gameui/DialogUIController.h"
#include "game/gameui/GameUIController.h"
#include "game/gameui/TaskEndUIController.h"
#include "game/missions/DrivingModeController.h"
#include "game/missions/GunKillingModeControllor.h"
#include "game/missions/LightLabel.h"
#include "game/missions/OnActiveActionCtl.h"
#include "game/missions/TaskBoxUIController.h"
#include "game/missions/TaskLabelController.h"
#include "game/player/CarManage.h"
#include "game/player/GunCtl.h"
#include "game/player/VechicleController.h"
#include "tests/BakedCityRun.h"

namespace city::test {
namespace {

TEST(MissionScenario, ShootingNinePeopleIsPaidAndSavedThenTheFirstRouteIsDrivenToItsFinish) {
    BakedCityRun run(1, 3);
    ASSERT_TRUE(run.ok) << "the baked city did not load";
    TaskLabelController* tasks = TaskLabelController::instance.get();
    GameUIController* hud = GameUIController::instance.get();
    PlayerController* player = run.player;
    ASSERT_TRUE(tasks && hud);
    auto* gun = dynamic_cast<GunKillingModeControllor*>(run.gc->gunKillingMode.get());
    ASSERT_TRUE(gun);

    const eng::vec3 start(-119.5f, 0.f, 41.f);
    TaskInfo& record = tasks->gunKillingTaskInfo.at(0);
    EXPECT_TRUE(record.enableFlag) << "the label of a mission the guided step allows is out near the player";
    auto* label = dynamic_cast<OnActiveActionCtl*>(record.startLabelObj.get());
    ASSERT_TRUE(label);
    EXPECT_TRUE(label->node()->isActive());
    EXPECT_LT(eng::distance(label->node()->pos(), start), 0.01f);
    EXPECT_FALSE(tasks->drivingTaskInfo.at(0).enableFlag) << "DRIVING0 0 waits for the next guided step";

    // Into the label: the physics trigger opens the task box; OK on it and on the briefing starts the run.
    auto enter = [&](const TaskInfo& r) {
        player->TeleportTo(r.startPos);
        run.run(0.3f);
        TaskBoxUIController* box = hud->taskLabelUI.get();
        ASSERT_TRUE(box);
        EXPECT_TRUE(box->node()->isActive());
        EXPECT_EQ(hud->gameMode, r.taskMode);
        auto* startLabel = dynamic_cast<OnActiveActionCtl*>(r.startLabelObj.get());
        eng::ClipPlayer* beacon =
            startLabel && startLabel->lightLabel ? startLabel->lightLabel->find<eng::ClipPlayer>() : nullptr;
        EXPECT_TRUE(beacon && beacon->isPlaying("LightLabel")) << "the label's beacon pulses";
        hud->OnClickTaskLabelBtn(nullptr);
        run.run(0.6f);
        hud->OnClickTaskCheckBtn(nullptr);
        run.run(0.7f);
    };
    enter(record);
    ASSERT_EQ(run.gc->curGameMode, GAMEMODE::GUNKILLING);
    run.runUntil([&] { return !gun->beforeGameFlag; }, 6.f);
    ASSERT_FALSE(gun->beforeGameFlag);
    ASSERT_EQ(player->curState, PLAYERSTATE::HANDGUN);

    // Nine persons, each brought in front of the player and shot down with his hand gun.
    int shotDown = 0;
    AIController* target = nullptr;
    // The city's spawner brings the people out in front of the player.
    run.runUntil([&] { return shotDown == 9 || gun->restTime < 5.f; },
                 [&](AIController* ai) {
                     if (target && target->healthCtl->isDead) {
                         target = nullptr;
                         ++shotDown;
                     }
                     if (!target && ai->node()->isActive()) target = ai;
                     if (ai != target) return;
                     ai->node()->setPos(player->node()->pos() + player->node()->fwd() * 1.5f);
                     player->fireTarget = ai;
                     player->OnPlayer_ShotBtnPress();
                 },
                 50.f);
    ASSERT_EQ(shotDown, 9) << "persons out " << run.living().size() << " target "
                           << (target ? target->healthCtl->healthVal : -1.f) << " gun "
                           << (player->gun ? player->gun->loadedLeft() : -1) << " state "
                           << static_cast<int>(player->curState) << " dist "
                           << (target ? eng::distance(target->node()->pos(), player->node()->pos()) : -1.f);
    // What the page pays: the purse just before it opens (the dead persons' dropped money is picked up).
    int goldBefore = 0, cashBefore = 0;
    run.runUntil(
        [&] {
            if (gun->resultPages() > 0) return true;
            goldBefore = GlobalInf::gold;
            cashBefore = GlobalInf::cash;
            return false;
        },
        65.f);
    ASSERT_EQ(gun->resultPages(), 1);
    EXPECT_FALSE(gun->lastResultFail());
    EXPECT_EQ(gun->killNum, 9) << "only the player's nine";
    EXPECT_EQ(gun->lastResultScore(), 9);

    // The page rated the run against 8 / 15 / 25, kept the best and paid the first win.
    TaskEndUIController* page = hud->taskEndUIControllor.get();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->starNum, 1);
    EXPECT_EQ(record.starNum, 1);
    EXPECT_EQ(StoreDateController::GetPrefInt("GUNKILLING_0_0", 0), 9);
    EXPECT_EQ(GlobalInf::gold - goldBefore, 2) << "the first-win gold of the mission's reward row";
    EXPECT_EQ(GlobalInf::cash - cashBefore, 200) << "the first stars at the first guided step";
    EXPECT_TRUE(GlobalInf::upgradeTutorialFlag);
    EXPECT_GT(GlobalInf::gameState, 1) << "the first win moves the guided progress on";

    // The upgrade tutorial's dialog takes precedence over the page's buttons; the page's own leave brings
    // the player back to the mission's exit in free roam.
    run.engine->time().setScale(1.f);
    run.run(3.f);
    EXPECT_FALSE(page->enableBtn);
    ASSERT_TRUE(hud->dialogUIController);
    EXPECT_TRUE(hud->dialogUIController->node()->isActive()) << "the upgrade dialog is up";
    hud->dialogUIController->node()->setActiveTree(false);
    run.engine->time().setScale(1.f);
    page->ChangeMode();
    run.run(0.5f);
    EXPECT_EQ(run.gc->curGameMode, GAMEMODE::NORMAL);
    EXPECT_LT(eng::distance(player->node()->pos(), start), 0.5f);
    const float yaw = eng::toEuler(player->node()->rot()).y;
    EXPECT_NEAR(yaw > 180.f ? yaw - 360.f : yaw, 0.f, 1.f) << "facing the exit's yaw 0";
    EXPECT_EQ(gun->resultPages(), 1);

    // The next guided step offers DRIVING0 0 at the next check; its route is driven point by point.
    GlobalInf::upgradeTutorialFlag = false;
    run.run(5.5f);
    EXPECT_TRUE(tasks->drivingTaskInfo.at(0).enableFlag) << "offered once the guided progress allows it";
    auto* route = dynamic_cast<DrivingModeController*>(run.gc->driveMode.get());
    ASSERT_TRUE(route);
    ASSERT_FALSE(route->drivingLevel.empty());
    const std::vector<eng::vec3> points = route->drivingLevel[0].posList;
    ASSERT_GE(points.size(), 2u);
    // Standing at the exit reopened the shooting's box; stepping away closes it 2 s later.
    player->TeleportTo(tasks->drivingTaskInfo.at(0).startPos + eng::vec3(0.f, 0.f, 12.f));
    run.run(3.f);
    enter(tasks->drivingTaskInfo.at(0));
    ASSERT_EQ(run.gc->curGameMode, GAMEMODE::DRIVING0);
    run.runUntil([&] { return !route->beforeGameFlag; }, 6.f);
    VechicleController* car = CarManage::instance ? CarManage::instance->playerCar.get() : nullptr;
    ASSERT_TRUE(car);
    ASSERT_EQ(player->curState, PLAYERSTATE::CAR) << "the route seats the player in his car";
    for (size_t i = 0; i < points.size() && route->resultPages() == 0; ++i) {
        SCOPED_TRACE(i);
        car->TeleportTo(points[i]);
        run.run(0.5f);
    }
    ASSERT_EQ(route->resultPages(), 1);
    EXPECT_FALSE(route->lastResultFail());
    EXPECT_GT(route->lastResultScore(), 0);
}

}  // namespace
}  // namespace city::test
