// Targeting and alarms on the physics world: the pre-aimed target needs a clear line to the player, taps
// and double taps by player state, and the alarm's one-second interval.
#include "engine/input/Input.h"
#include "engine/physics/BoxShape.h"
#include "engine/physics/CapsuleShape.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/View.h"
#include "engine/ui/TapListener.h"
#include "engine/ui/Ui.h"
#include "engine/ui/UiBox.h"
#include "engine/ui/UiRoot.h"
#include "game/ai/AIController.h"
#include "game/city/tests/CityFixture.h"
#include "game/gameui/GameUIController.h"
#include "game/player/PlayerAnimationCtl.h"

namespace city::test {
namespace {

// Replaces the on-screen test with one that needs no camera: a person counts as seen when its
// visableRander is set, which person() controls through its seen argument.
bool everyoneOnScreen(const AIController& ai) {
    return ai.visableRander.get() != nullptr;
}

// Puts a player, a city mode and an empty NPC pool on a real physics world. No frames run in the
// plain tests of this fixture; they call the city's methods directly after syncing the shapes.
class TargetingTest : public CityTest {
  protected:
    eng::PhysicsWorld* physics = nullptr;
    CitySenceController* city = nullptr;
    NPCPoolController* pool = nullptr;
    PlayerController* player = nullptr;
    PlayerAnimationCtl* anim = nullptr;

    void SetUp() override {
        CityTest::SetUp();
        physics = &eng::installPhysics(*engine);
        player = makePlayer();
        player->node()->setLayer("Player");
        player->node()->add<eng::BoxShape>()->setSize(eng::vec3(1.f, 2.f, 1.f));
        anim = player->node()->add<PlayerAnimationCtl>();
        player->animaCtl = anim;
        city = make<CitySenceController>("City");
        city->playerCtl = player;
        // This is a static hook, so it also applies to the city modes that later fixtures and
        // tests create.
        CitySenceController::isOnScreen = &everyoneOnScreen;
        pool = make<NPCPoolController>("NPCPool");
    }
    // A person at pos, seen on screen, its aim point a metre up.
    AIController* person(eng::vec3 pos, bool seen = true) {
        eng::Node* n = world().create("Person");
        n->setPos(pos);
        auto* ai = n->add<AIController>();
        // The aim point is a child of the person, so it stays one metre above the person's
        // position when the node is moved.
        ai->fireTarget = world().create("FireTarget", n);
        ai->fireTarget->setLocalPos(eng::vec3(0.f, 1.f, 0.f));
        if (seen) ai->visableRander = n;
        // The order of these calls is the order in the pool, which decides between two equally
        // distant persons.
        pool->enableAIList.push_back(ai);
        return ai;
    }
    // A slab 0.5 thick along x and 6 high and deep, centred on pos. It is on the BUILDING layer,
    // which blocks both the aiming line and a tap's ray.
    void wall(eng::vec3 pos) {
        eng::Node* n = world().create("Wall");
        n->setLayer("BUILDING");
        n->setPos(pos);
        n->add<eng::BoxShape>()->setSize(eng::vec3(0.5f, 6.f, 6.f));
    }
};

TEST_F(TargetingTest, ClearLineBeatsNearerBehindAWall) {
    AIController* hidden = person(eng::vec3(5.f, 0.f, 0.f));
    AIController* clear = person(eng::vec3(0.f, 0.f, 9.f));
    // The slab spans x from 2.25 to 2.75 and z from -3 to 3. It cuts the line from the origin to
    // the person at x = 5 but does not touch the line to the one at z = 9.
    wall(eng::vec3(2.5f, 1.f, 0.f));
    // No frame runs before the query, so the new shapes are handed to the physics world here.
    physics->sync();
    EXPECT_EQ(city->GetPreFireTarget(), clear);
    (void)hidden;
}

// The two nearest persons, both 3 away, are ruled out for different reasons, which leaves two that
// are 6 away on opposite sides.
TEST_F(TargetingTest, IdleOfficersAndUnseenPersonsAreNeverOfferedAndTiesKeepTheEarlier) {
    AIController* officer = person(eng::vec3(3.f, 0.f, 0.f));
    officer->policeFlag = true;
    officer->ChangeState(static_cast<int>(AISTATE::IDLE));
    person(eng::vec3(0.f, 0.f, 3.f), false);
    AIController* first = person(eng::vec3(-6.f, 0.f, 0.f));
    person(eng::vec3(6.f, 0.f, 0.f));
    physics->sync();
    EXPECT_EQ(city->GetPreFireTarget(), first);
    // Only the state has changed, and the officer now wins by distance, 3 against 6. It was the
    // idle state that kept him out, not the police flag.
    officer->ChangeState(static_cast<int>(AISTATE::WALK));
    EXPECT_EQ(city->GetPreFireTarget(), officer);
}

// A tap goes through the HUD's full-screen tap area to the camera's ray: it picks the person under the finger
// by the player's state.
class TapTest : public TargetingTest {
  protected:
    eng::Input* input = nullptr;
    eng::View* view = nullptr;
    AIController* target = nullptr;

    // Adds input, UI, a HUD and a camera, then replaces the plain city of the base fixture with
    // one bound to the tap area.
    void SetUp() override {
        TargetingTest::SetUp();
        input = engine->addModule(std::make_unique<eng::Input>());
        engine->addModule(std::make_unique<eng::Ui>(*engine));
        eng::Node* hud = world().create("HUD");
        hud->add<eng::UiRoot>();
        eng::Node* area = world().create("TapArea", hud);
        area->add<eng::UiBox>()->setSize(eng::vec2(2000.f, 2000.f));
        // The mode binds the tap area when it is created: this one is made after the area.
        eng::Node* cityNode = world().create("TapCity", nullptr, false);
        city = cityNode->add<CitySenceController>();
        city->playerCtl = player;
        city->clickAreaListener = eng::TapListener::of(area);
        // The Player layer is left out, so the player's own box cannot stop the ray. BUILDING is
        // included so that a wall can.
        city->hitLayer = eng::LayerMask::of({"AI", "BUILDING", "Items", "Floor", "Car"});
        // Activated only after its fields are set, because the binding to clickAreaListener
        // happens when the component is created.
        cityNode->setOwnActive(true);

        eng::Node* cam = world().create("Camera");
        // The camera stands 10 behind the person at height 1, so the ray to (0, 1, 0) runs level
        // into the capsule, which spans heights 0 to 1.8.
        cam->setPos(eng::vec3(0.f, 1.f, -10.f));
        view = cam->add<eng::View>();
        view->main = true;
        target = person(eng::vec3(0.f, 0.f, 0.f));
        target->node()->setLayer("AI");
        auto* body = target->node()->add<eng::CapsuleShape>();
        body->setRadius(0.4f);
        body->setHeight(1.8f);
        body->setCentre(eng::vec3(0.f, 0.9f, 0.f));
        physics->sync();
        engine->runFrame(1.0 / 60);  // every start step has run
    }
    // Presses and releases one finger at the pixel where p is seen, long enough after the last tap not to
    // make a double tap.
    void tapAt(eng::vec3 p) {
        // Twenty frames at 60 per second are a third of a second.
        for (int i = 0; i < 20; ++i) engine->runFrame(1.0 / 60);
        // The pixel is worked out from the view, so the tests can name a point in the world and do
        // not depend on the screen size.
        const eng::vec3 px = view->worldToPixel(p);
        input->push(eng::InputEvent{eng::InputEvent::Kind::TouchDown, 0, {px.x, px.y}});
        // Press and release fall in separate frames, and one more frame passes before the caller
        // looks at the result.
        engine->runFrame(1.0 / 60);
        input->push(eng::InputEvent{eng::InputEvent::Kind::TouchUp, 0, {px.x, px.y}});
        engine->runFrame(1.0 / 60);
        engine->runFrame(1.0 / 60);
    }
};

TEST_F(TapTest, ATapPicksThePersonUnderTheFingerByPlayerState) {
    struct Case {
        PLAYERSTATE state;
        bool targeted, aimingAfter;
    };
    // On foot a tap only sets the target. With a gun in hand it also raises the aiming flag. In a
    // car, as a ragdoll or dead, the player ignores it.
    for (const Case& c : std::vector<Case>{{PLAYERSTATE::NORMAL, true, false},
                                           {PLAYERSTATE::FIGHT, true, false},
                                           {PLAYERSTATE::HANDGUN, true, true},
                                           {PLAYERSTATE::MACHINEGUN, true, true},
                                           {PLAYERSTATE::CAR, false, false},
                                           {PLAYERSTATE::RAGDOLL, false, false},
                                           {PLAYERSTATE::DIE, false, false}}) {
        SCOPED_TRACE(static_cast<int>(c.state));
        player->curState = anim->curState = c.state;  // the animation follows the player's state
        // Target and aiming flag are cleared for each case, so a result cannot be carried over
        // from the one before.
        player->fireTarget = nullptr;
        anim->needToAimFlag = false;
        tapAt(eng::vec3(0.f, 1.f, 0.f));
        EXPECT_EQ(player->fireTarget.get(), c.targeted ? target : nullptr);
        EXPECT_EQ(anim->needToAimFlag, c.aimingAfter);
    }
    // A tap beside the person hits nothing.
    player->curState = PLAYERSTATE::NORMAL;
    player->fireTarget = nullptr;
    // Four units to the side is well clear of the capsule's 0.4 radius.
    tapAt(eng::vec3(4.f, 1.f, 0.f));
    EXPECT_FALSE(player->fireTarget);
}

// The HUD's camera drag area lies over the tap area; a tap on it targets all the same, a drag does not.
TEST_F(TapTest, ATapOnTheCameraDragAreaTargetsTooAndADragDoesNot) {
    eng::Node* hudNode = world().create("GameUI");
    auto* hud = hudNode->add<GameUIController>();
    // Added to the HUD after the tap area and with the same size, so it covers that area
    // completely and receives each touch first.
    eng::Node* drag = world().create("RotateArea", world().findNode("HUD"));
    drag->add<eng::UiBox>()->setSize(eng::vec2(2000.f, 2000.f));
    hud->rotateBtn = eng::TapListener::of(drag);
    eng::Node* cityNode = world().create("DragCity", nullptr, false);
    city = cityNode->add<CitySenceController>();
    city->playerCtl = player;
    // The mode is still bound to the covered area. A tap on the drag area therefore has to be
    // passed on for a target to be set.
    city->clickAreaListener = eng::TapListener::of(world().findNode("HUD")->findChild("TapArea"));
    city->hitLayer = eng::LayerMask::of({"AI"});
    cityNode->setOwnActive(true);
    engine->runFrame(1.0 / 60);
    player->curState = anim->curState = PLAYERSTATE::NORMAL;
    const eng::vec3 px = view->worldToPixel(eng::vec3(0.f, 1.f, 0.f));
    // Without this check the test could pass simply because the touch landed on the tap area
    // itself.
    ASSERT_EQ(engine->get<eng::Ui>()->hitTest({px.x, px.y}), drag) << "the drag area is on top";
    tapAt(eng::vec3(0.f, 1.f, 0.f));
    EXPECT_EQ(player->fireTarget.get(), target);

    player->fireTarget = nullptr;
    for (int i = 0; i < 20; ++i) engine->runFrame(1.0 / 60);
    input->push(eng::InputEvent{eng::InputEvent::Kind::TouchDown, 0, {px.x, px.y}});
    engine->runFrame(1.0 / 60);
    // Five moves of 20 pixels, one per frame, carry the finger 100 pixels to the right, where it
    // is then lifted.
    for (int i = 1; i <= 5; ++i) {
        input->push(eng::InputEvent{eng::InputEvent::Kind::TouchMove, 0, {px.x + 20.f * i, px.y}});
        engine->runFrame(1.0 / 60);
    }
    input->push(eng::InputEvent{eng::InputEvent::Kind::TouchUp, 0, {px.x + 100.f, px.y}});
    engine->runFrame(1.0 / 60);
    EXPECT_FALSE(player->fireTarget) << "a swipe is no tap";
}

TEST_F(TapTest, ADeadPersonOrAnObjectInFrontIsNoTarget) {
    player->curState = PLAYERSTATE::NORMAL;
    target->dieFlag = true;
    tapAt(eng::vec3(0.f, 1.f, 0.f));
    EXPECT_FALSE(player->fireTarget);
    target->dieFlag = false;
    // The same tap with the person alive shows that the miss above came from dieFlag and not from
    // the aim.
    tapAt(eng::vec3(0.f, 1.f, 0.f));
    ASSERT_EQ(player->fireTarget.get(), target);

    player->fireTarget = nullptr;
    // Centred at z = -3 and 6 deep, the wall fills z from -6 to 0, between the camera at -10 and
    // the person. Its 0.5 thickness covers the ray at x = 0.
    wall(eng::vec3(0.f, 1.f, -3.f));
    physics->sync();
    tapAt(eng::vec3(0.f, 1.f, 0.f));
    EXPECT_FALSE(player->fireTarget) << "the wall takes the ray";
}

// Calls the handler directly, so no input or UI is needed here.
TEST_F(TargetingTest, DoubleTapByPlayerState) {
    AIController* target = person(eng::vec3(3.f, 0.f, 0.f));
    struct Case {
        PLAYERSTATE state;
        bool aiming, targetKept, aimingAfter;
    };
    // Unarmed, a double tap drops the target and ends the combo. With a handgun it drops target
    // and aim, but only if the player was aiming. In a car it changes neither.
    for (const Case& c : std::vector<Case>{{PLAYERSTATE::NORMAL, false, false, false},
                                           {PLAYERSTATE::HANDGUN, true, false, false},
                                           {PLAYERSTATE::HANDGUN, false, true, false},
                                           {PLAYERSTATE::CAR, false, true, false}}) {
        SCOPED_TRACE(static_cast<int>(c.state));
        player->curState = c.state;
        player->fireTarget = target;
        anim->needToAimFlag = c.aiming;
        // Raised for each case so that the NORMAL one can show it being cleared.
        anim->comboFlag = true;
        city->OnDoubleClickArea(nullptr);
        EXPECT_EQ(static_cast<bool>(player->fireTarget), c.targetKept);
        EXPECT_EQ(anim->needToAimFlag, c.aimingAfter);
        if (c.state == PLAYERSTATE::NORMAL) {
            EXPECT_FALSE(anim->comboFlag);
            EXPECT_EQ(anim->comboState, FIGHTCOMBOSTATE::NONE);
        }
    }
}

TEST_F(TargetingTest, AlarmOncePerSecondNeverInSurvival) {
    AIController* near = person(eng::vec3(5.f, 0.f, 0.f));
    AIController* attacker = person(eng::vec3(6.f, 0.f, 0.f));
    // Stands in range but is already attacking, so the alarm must pass this person over.
    attacker->attackAIFlag = true;
    AIController* far = person(eng::vec3(50.f, 0.f, 0.f));
    city->alarmInterval = 0.5f;
    city->AlarmNPC();
    EXPECT_FALSE(near->alarmFlag);
    // Exactly one second is enough, so the comparison includes the limit.
    city->alarmInterval = 1.f;
    city->AlarmNPC();
    EXPECT_TRUE(near->alarmFlag);
    EXPECT_EQ(near->curState->stateName, AISTATE::AFRAID);
    EXPECT_FALSE(attacker->alarmFlag);
    EXPECT_FALSE(far->alarmFlag);
    EXPECT_FLOAT_EQ(city->alarmInterval, 0.f);

    // Nobody in range still restarts the interval.
    near->node()->setPos(eng::vec3(80.f, 0.f, 0.f));
    near->alarmFlag = false;
    city->alarmInterval = 2.f;
    city->AlarmNPC();
    EXPECT_FLOAT_EQ(city->alarmInterval, 0.f);

    // Survival is recognised by curMode being the same object as survivalMode. The person is back
    // in range and two seconds have passed, so only the mode can hold the alarm back.
    auto* loop = make<GameController>("GameController");
    auto* survival = loop->node()->add<GameModeController>();
    loop->survivalMode = survival;
    loop->curMode = survival;
    near->node()->setPos(eng::vec3(5.f, 0.f, 0.f));
    city->alarmInterval = 2.f;
    city->AlarmNPC();
    EXPECT_FALSE(near->alarmFlag);
}

}  // namespace
}  // namespace city::test
