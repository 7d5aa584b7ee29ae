#pragma once
// The HUD fixture with the real mission modes in the mode loop, a result-page template written to the
// scratch resources, a start-label pool and helpers to enter a mission and run it.
#include <string>

#include "engine/core/Layers.h"
#include "engine/physics/Contact.h"

#include "game/city/StartLabelPool.h"
#include "game/gameui/tests/HudFixture.h"
#include "game/missions/CarKillingModeControllor.h"
#include "game/missions/DeliverModeController.h"
#include "game/missions/DeliverModeFinishLabel.h"
#include "game/missions/GunKillingModeControllor.h"
#include "game/missions/OnActiveActionCtl.h"
#include "game/player/CarController.h"

namespace city::test {

class MissionTest : public HudTest {
  protected:
    void SetUp() override {
        HudTest::SetUp();
        StartLabelPool::instance = nullptr;
        writeTemplate("UI/TaskEndUI", R"({"format":1,"kind":"template","name":"TaskEndUI","nodes":[
            {"id":1,"name":"TaskEndUI","comps":[{"type":"TaskEndUIController"}]}]})");
    }
    void TearDown() override {
        StartLabelPool::instance = nullptr;
        HudTest::TearDown();
    }

    /// The HUD, the real timed modes and a registry with one record per timed kind at index 0.
    void buildMissions() {
        buildHud();
        eng::Node* sys = loop->node();
        gunMode = sys->add<GunKillingModeControllor>();
        gunMode->gunKillingMissionTime = {60.f};
        loop->gunKillingMode = gunMode;
        carMode = sys->add<CarKillingModeControllor>();
        carMode->carKillingMissionTime = {60.f};
        loop->carKillingMode = carMode;
        deliver = sys->add<DeliverModeController>();
        deliver->setTime = {30.f};
        deliver->endPos = {eng::vec3(40.f, 0.f, 0.f)};
        eng::Node* fin = node("FinishLabel", sys);
        deliver->finishLabel = fin->add<DeliverModeFinishLabel>();
        fin->setOwnActive(false);
        loop->deliverMode = deliver;
        for (GAMEMODE m : {GAMEMODE::GUNKILLING, GAMEMODE::CARKILLING, GAMEMODE::DELIVER}) {
            TaskInfo t;
            t.taskMode = m;
            t.startPos = eng::vec3(10.f, 0.f, 0.f);
            t.startAngle = eng::vec3(0.f, 90.f, 0.f);
            t.exitPlayerPos = eng::vec3(-20.f, 0.f, 5.f);
            t.exitPlayerAngle = eng::vec3(0.f, 180.f, 0.f);
            t.exitPlayerCarPos = eng::vec3(-30.f, 0.f, 5.f);
            t.starScore = {10, 20, 30};
            tasks->TaskList(m)->push_back(t);
        }
        frame();
    }

    /// Enters a mission as the briefing's OK does: the HUD's record and values, then the mode switch.
    void enter(GAMEMODE m, int index = 0) {
        hud->gameMode = m;
        hud->taskIndex = index;
        hud->curTaskInfo = tasks->GetTaskInfo(m, index);
        loop->ChangeMode(m, index);
    }
    /// Runs until the countdown is over (the frame that ends it included).
    void passCountdown() { advance(MissionModeController::kCountdownTime + 0.01f); }
    /// Result pages under the HUD's root.
    int pagesShown() {
        int n = 0;
        eng::Node* root = hud->uiRoot->node();
        for (int i = 0; i < root->childCount(); ++i)
            if (root->child(i)->find<TaskEndUIController>() && !root->child(i)->destroyPending()) ++n;
        return n;
    }
    /// The result page's OK as the page does it: time back, then free roam after the fade.
    void okResultPage() {
        engine->time().setScale(1.f);
        advance(0.5f);
        loop->ChangeMode(GAMEMODE::NORMAL, 0);
    }
    /// A trigger hit by the player's collider.
    eng::TriggerHit playerHit() {
        player->node()->setLayer(eng::layerOf("Player"));
        eng::TriggerHit h;
        h.otherNode = player->node();
        return h;
    }
    void arrive(eng::Comp* trigger) { trigger->onTriggerBegin(playerHit()); }
    void kill() { player->healCtl->healthVal = 0.f, player->OnDie(); }

    GunKillingModeControllor* gunMode = nullptr;
    CarKillingModeControllor* carMode = nullptr;
    DeliverModeController* deliver = nullptr;
};

}  // namespace city::test
