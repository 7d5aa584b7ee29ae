/*
 * Runs the tutorial's state machine in a headless test world: templates on disk, a HUD, pools and
 * the spawned tutorial, then one simulated input per state. SetUp writes the templates, start()
 * spawns the tutorial and hooks its state changes, and playTo() loops over the current state,
 * giving the input it waits for and stepping frames until the wanted state comes. A test therefore
 * calls start() before any helper that uses tut or carManage, which are null until then. The order
 * of states ends up in seen, and the analytics calls are read back from the recorded host calls.
 */
#pragma once
// The first-launch tutorial from the shipped template over the HUD built in code, with physics, stand-in
// gangster, pick-up, car and rating-page templates, and helpers that drive it as the player would.
#include <string>
#include <vector>

#include "engine/physics/Contact.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/ui/TweenPos.h"
#include "game/city/FallingObjCtl.h"
#include "game/city/FallingObjPool.h"
#include "game/gameui/tests/HudFixture.h"
#include "game/missions/GameSenceTutorialController.h"
#include "game/missions/MoveTargetCollider.h"

namespace city::test {

class TutorialTest : public HudTest {
  protected:
    // The base set-up comes first because resRoot and engine are inherited. Both singletons are
    // cleared so that nothing left by an earlier test is taken for this test's tutorial or pool.
    void SetUp() override {
        HudTest::SetUp();
        GameSenceTutorialController::instance = nullptr;
        FallingObjPool::instance = nullptr;
        eng::res().setRoots({resRoot.string(), std::string(CITY_SOURCE_DIR) + "/assets"});
        phys = &eng::installPhysics(*engine);
        // Must be set before start(), as the tutorial stays off when it is spawned with the flag
        // clear.
        GlobalInf::firstOpenGameFlag = true;
        writeTemplate("Test/Naked", gangster("Naked"));
        writeTemplate("Test/Black", gangster("Black"));
        writeTemplate(
            "Test/HandGunPickup",
            R"({"format":1,"kind":"template","name":"P","nodes":[{"id":1,"name":"P","layer":"Triger",)"
            R"("comps":[{"id":2,"type":"FallingObjCtl","f":{"fallingType":"HANDGUN"}}]}]})");
        writeTemplate("PlayerCar/Car0",
                      R"({"format":1,"kind":"template","name":"Car0","nodes":[{"id":1,"name":"Car0","layer":)"
                      R"("PlayerCar","comps":[{"id":2,"type":"HealthController"},{"id":3,"type":)"
                      R"("CarController","f":{"carHealth":{"ref":2}}}]}]})");
        // okBtn and closeBtn both refer to component 4, so a click on either raises the same
        // listener.
        writeTemplate(
            "UI/RatePage",
            R"({"format":1,"kind":"template","name":"Rate","nodes":[{"id":1,"name":"Rate","comps":)"
            R"([{"id":2,"type":"RatePageController","f":{"okBtn":{"ref":4},"closeBtn":{"ref":4}}}],)"
            R"("children":[{"id":3,"name":"ok","comps":[{"id":4,"type":"TapListener"}]}]}]})");
    }
    void TearDown() override {
        GameSenceTutorialController::instance = nullptr;
        FallingObjPool::instance = nullptr;
        HudTest::TearDown();
    }
    // The name goes into the JSON unescaped, so it must hold no quotes or backslashes. The ref to
    // id 2 ties the AI to its own health component, which kill() relies on.
    static std::string gangster(const std::string& name) {
        return R"({"format":1,"kind":"template","name":")" + name + R"(","nodes":[{"id":1,"name":")" + name +
               R"(","layer":"AI","comps":[{"id":2,"type":"HealthController"},{"id":3,"type":"AIController",)"
               R"("f":{"healthCtl":{"ref":2}}}]}]})";
    }

    /// The HUD, the pools and the tutorial; after the first frame the tutorial is in WELCOME.
    void start(bool pools = true) {
        buildHud();
        player->node()->setLayer("Player");
        player->healCtl->OnDestroy.add(player, &PlayerController::OnDie);  // as the scene wires it
        player->gun = nullptr;  // the tutorial's player starts with no gun
        player->machineGun = nullptr;
        // Without the pools FallingObjPool::instance stays null and no gangster template is set,
        // which is how the missing-template path is played.
        if (pools) {
            auto* npcs = make<NPCPoolController>("NPCPool");
            npcs->ganstarNakedPreferb = eng::res().tmpl("Test/Naked");
            npcs->ganstarBlackPreferb = eng::res().tmpl("Test/Black");
            auto* falling = make<FallingObjPool>("FallingObjPool");
            falling->handGunPreferb = eng::res().tmpl("Test/HandGunPickup");
        }
        carManage = make<CarManage>("CarManage");
        loop->curMode = loop->emptyMpde;
        loop->curGameMode = GAMEMODE::EMPTY;
        eng::Node* n = eng::spawn(world(), eng::res().tmpl("UI/GameTutorialsController"));
        ASSERT_TRUE(n);
        tut = n->find<GameSenceTutorialController>();
        ASSERT_TRUE(tut);
        // The state at spawn is recorded by hand because the listener on the next line hears only
        // later changes; without it the list would lack its first entry.
        seen.push_back(tut->curState);
        tut->onStateChanged.add([this](GAMETUTORIALSTATE st) { seen.push_back(st); });
        step();
    }
    /// One frame, recording a state change.
    void step(float dt = 0.02f) { frame(dt); }
    // The small tolerance absorbs float rounding, so wait(0.1) gives 5 frames and not a sixth; a
    // time between frames rounds up, so wait(0.03) gives 2.
    void wait(float t) {
        for (; t > 1e-4f; t -= 0.02f) step();
    }
    // Raises the event directly, with no touch or hit test, so it works on a hidden button and
    // while game time is frozen.
    static void click(const eng::Ref<eng::TapListener>& b) { b->onClick.raise(b->node()); }
    static void press(const eng::Ref<eng::TapListener>& b, bool down = true) {
        b->onPress.raise(b->node(), down);
    }
    eng::TapListener* stickArea() { return stick->joyStickAreaBtn.get(); }
    // Hands the collider a made-up hit carrying only the player's node, so nobody has to walk
    // there and physics need not report the contact.
    void enterMarkedPoint() {
        eng::TriggerHit hit;
        hit.otherNode = player->node();
        tut->moveTargetObj->find<MoveTargetCollider>()->onTriggerBegin(hit);
    }
    // Far above the 50 health the tutorial's first gangster is given, so one hit kills.
    void kill(AIController* ai) { ai->healthCtl->Damaged(1000.f); }
    void takePickup() {
        FallingObjPool* pool = FallingObjPool::instance.get();
        ASSERT_TRUE(pool && !pool->enableFallingObj.empty());
        eng::TriggerHit hit;
        hit.otherNode = player->node();
        pool->enableFallingObj.back()->onTriggerBegin(hit);
    }
    // Sets the flag and the button together, in place of the player walking up to the car.
    void showDoor() {
        hud->getOnCarBtnFlag = true;
        hud->ctl_GetOnCarBtn->node()->setOwnActive(true);
    }
    /// Plays from WELCOME until the given state is reached (in the order of play).
    void playTo(GAMETUTORIALSTATE until) {
        using S = GAMETUTORIALSTATE;
        // Each pass serves one state; the limit of 40 keeps a stuck tutorial from hanging the
        // test. States without a case get frames only.
        for (int guard = 0; guard < 40 && tut->curState != until; ++guard) {
            switch (tut->curState) {
                case S::WELCOME:
                    click(tut->continueBtn);
                    break;
                case S::MOVE:
                    press(hud->rotateBtn);
                    break;
                case S::VIEW:
                    stickArea()->onPress.raise(stickArea()->node(), true);
                    break;
                case S::MOVE_ARRIVE:
                    enterMarkedPoint();
                    break;
                case S::CHOOSETARGET:
                case S::SHOOT_CLICK:
                    player->fireTarget = tut->lastAI;
                    break;
                case S::PUNCH:
                case S::SHOOT:
                    kill(tut->lastAI.get());
                    break;
                case S::PICKUP:
                    takePickup();
                    break;
                case S::CHANGE_WEAPON:
                    click(hud->ctl_LeftChangeBtn);
                    break;
                case S::GETONCAR:
                    showDoor();
                    break;
                case S::GETONCARBTN:
                    click(hud->ctl_GetOnCarBtn);
                    break;
                case S::DRIVEMODE:
                    click(tut->okBtn);
                    break;
                default:
                    break;
            }
            // Long enough for any delayed change; the drive's 3 s runs in pieces.
            for (int i = 0; i < 60 && tut->curState != until && !tut->delayChangFlag; ++i) step();
            while (tut->delayChangFlag) step();
            // No input moves these two states on, so play stops here whatever state was asked for,
            // and tests cross them with wait().
            if (tut->curState == S::DRIVE || tut->curState == S::PRE_DONE) return;
        }
    }
    // Keeps the first argument of each tutorial-state event, in the order sent.
    std::vector<int> tutorialSteps() const {
        std::vector<int> out;
        for (auto& c : host.calls)
            if (c.first == "flurryEvent_onTutorialState" && !c.second.empty()) out.push_back(c.second[0]);
        return out;
    }

    // These are plain pointers. tut is not cleared when the tutorial destroys itself at the
    // hand-over, so hold an eng::Ref to check it after that.
    eng::PhysicsWorld* phys = nullptr;
    CarManage* carManage = nullptr;
    GameSenceTutorialController* tut = nullptr;
    std::vector<GAMETUTORIALSTATE> seen;
};

}  // namespace city::test
