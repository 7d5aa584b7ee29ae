// The camera rig: the pivot's glides and turns, the follower's distance and height, the death view's
// re-rooting and the drag area's finger tracking.
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/math/Math.h"
#include "engine/render/Screen.h"
#include "game/ai/AIController.h"
#include "game/player/CamChangeRoot.h"
#include "game/player/CamRotate.h"
#include "game/player/PlayerAnimationCtl.h"
#include "game/player/PlayerController.h"
#include "game/player/RotateCamBtn.h"
#include "game/player/SmoothFollow.h"
#include "game/player/VechicleController.h"
#include "game/player/tests/PlayerFixture.h"

namespace city::test {
namespace {

// Checks the camera parts by feeding them target changes, drags and touches, running frames and
// reading back poses and distances. makeRig ties the parts together: CamRotate turns and moves the
// pivot and passes distance and height on to SmoothFollow, while the player supplies the vehicle,
// the fire target and the aim direction. Tests that use the rig must call makeRig first, since its
// pointers are null until then. The root change and the drag area are tested without it, on nodes
// of their own.
class CameraTest : public PlayerTest {
  protected:
    // The rig as the city carries it: the pivot with CamRotate, the camera (distance 3, height 1) behind.
    void makeRig() {
        player = makePlayer();
        anim = player->node()->add<PlayerAnimationCtl>();
        player->animaCtl = anim;
        eng::Node* rig = world().create("CameraRig");
        rig->setOwnActive(false);  // the fields are set before the components are created, as in a scene
        pivot = world().create("Pivot", rig);
        eng::Node* camNode = world().create("MainCamera", rig);
        follow = camNode->add<SmoothFollow>();
        follow->target = pivot;
        follow->distance = 3.f;
        follow->height = 1.f;
        rot = pivot->add<CamRotate>();
        rot->cam = follow;
        rot->target = pivot;
        rot->player = player;
        rig->setOwnActive(true);
        // One frame puts the starting values in place that the tests read next, such as the pivot
        // at height 1.5 and the follower's distance of 3.5.
        frame();
    }
    PlayerController* player = nullptr;
    PlayerAnimationCtl* anim = nullptr;
    eng::Node* pivot = nullptr;
    SmoothFollow* follow = nullptr;
    CamRotate* rot = nullptr;
};

TEST_F(CameraTest, ChangeRootGlidesOntoTheNewRootAndIgnoresTheSameTarget) {
    eng::Node* rig = world().create("CameraRig");
    rig->setPos(eng::vec3(0.f, 0.f, 0.f));
    auto* change = rig->add<CamChangeRoot>();
    eng::Node* deadTar = point(eng::vec3(10.f, 4.f, 0.f));
    change->StartChange(deadTar, 2.f);
    // The parent changes at once; the glide then takes the rig from its kept world pose to the new
    // root.
    EXPECT_EQ(rig->parent(), deadTar);
    EXPECT_LT(eng::distance(rig->pos(), eng::vec3(0.f)), 1e-4f);  // the world pose is kept at first
    advance(1.f);
    // The glide is linear: half of the 2 s covers half of (10, 4, 0).
    EXPECT_LT(eng::distance(rig->pos(), eng::vec3(5.f, 2.f, 0.f)), 0.05f);
    // The extra 0.02 s is one more frame, so rounding in the summed frame times can't leave the
    // glide unfinished.
    advance(1.02f);
    EXPECT_LT(eng::distance(rig->pos(), deadTar->pos()), 1e-4f);
    EXPECT_FALSE(change->startFlag);
    // The rig already hangs under this target, so no second glide starts and preRoot is still
    // null.
    change->StartChange(deadTar, 2.f);
    EXPECT_FALSE(change->startFlag);
    EXPECT_EQ(change->preRoot.get(), nullptr);
}

TEST_F(CameraTest, SwitchingIntoAVehicleGlidesThePivotAndPullsTheCameraBack) {
    makeRig();
    EXPECT_FLOAT_EQ(follow->raduis, 4.f);
    EXPECT_FLOAT_EQ(follow->distance, 3.5f);
    EXPECT_LT(eng::distance(pivot->pos(), eng::vec3(0.f, 1.5f, 0.f)), 1e-4f);
    auto* car = world().create("Car")->add<VechicleController>();
    // The look point has the pivot's own height of 1.5, so the glide shows in x alone.
    car->camLookTra = point(eng::vec3(10.f, 1.5f, 0.f));
    // The pivot glides to the look point of the player's car, so the car is assigned before
    // OnChangeTarget(true).
    player->car = car;

    rot->OnChangeTarget(true);
    advance(0.25f);
    // The pivot needs 0.5 s for its 10 units, so it is at 5 after 0.25 s.
    EXPECT_LT(eng::distance(pivot->pos(), eng::vec3(5.f, 1.5f, 0.f)), 1e-3f);
    advance(0.25f);
    EXPECT_LT(eng::distance(pivot->pos(), eng::vec3(10.f, 1.5f, 0.f)), 1e-3f);
    EXPECT_FALSE(rot->onChangeFlag);
    // The distance takes 1 s, twice as long as the pivot: halfway from 3.5 to 8 is 5.75, although
    // onChangeFlag is already down.
    EXPECT_NEAR(follow->distance, 5.75f, 1e-3f);
    advance(0.5f);
    EXPECT_NEAR(follow->distance, 8.f, 1e-4f);
    EXPECT_FLOAT_EQ(follow->tempHeight, 1.5f);

    // Going back on foot restores the starting distance and the pivot's place, even though
    // player->car is still set.
    rot->OnChangeTarget(false);
    advance(1.f);
    EXPECT_NEAR(follow->distance, 3.5f, 1e-4f);
    EXPECT_FLOAT_EQ(follow->tempHeight, 0.5f);
    EXPECT_LT(eng::distance(pivot->pos(), eng::vec3(0.f, 1.5f, 0.f)), 1e-3f);
}

TEST_F(CameraTest, ADragOnFootMovesTheCameraOnItsSphere) {
    makeRig();
    // 100 units of drag change the height by 1, and a negative drag raises it. The height is held
    // to at most 2: from 1.5, a drag of -1000 would otherwise give 11.5. The higher the camera,
    // the shorter the distance.
    struct Case {
        float fromHeight, dragY, height, distance;
    } cases[] = {{1.f, -100.f, 2.f, 3.f}, {1.f, 100.f, 0.f, 4.f}, {1.5f, -1000.f, 2.f, 3.f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dragY);
        rot->height = c.fromHeight;
        rot->OnPressArea(nullptr, true);
        rot->OnDragCam(nullptr, eng::vec2(0.f, c.dragY));
        // The drag takes effect in the frame, so the results are read after it.
        frame(0.02f);
        EXPECT_NEAR(rot->height, c.height, 1e-4f);
        EXPECT_NEAR(follow->tempHeight, c.height, 1e-4f);
        EXPECT_NEAR(follow->distance, c.distance, 1e-4f);
        rot->OnPressArea(nullptr, false);
        // Release clears the stored drag, so nothing is left over for later frames.
        EXPECT_EQ(rot->dragDeta, eng::vec2(0.f));
    }
}

TEST_F(CameraTest, AnAimedTargetTurnsThePivotOnlyPastTheDeadZone) {
    makeRig();
    player->fireTarget = world().create("Npc")->add<AIController>();
    for (float off : {15.f, 30.f, -30.f}) {
        SCOPED_TRACE(off);
        // The pivot starts from zero in each row; otherwise the 3 degrees turned for the 30 row
        // would carry over into the -30 row.
        pivot->setEuler(eng::vec3(0.f));
        anim->hitDir = eng::rotate(eng::angleAxis(off, eng::vec3(0.f, 1.f, 0.f)), eng::vec3(0.f, 0.f, 1.f));
        frame(0.02f);
        // deltaAngle gives the signed turn, so a yaw reported as 357 still reads as -3.
        const float turned = eng::deltaAngle(0.f, pivot->euler().y);
        // The first 20 degrees are ignored and 0.3 of the rest is turned in one frame: 30 gives
        // (30 - 20) * 0.3 = 3, -30 gives -3, and 15 gives 0.
        const float want = std::fabs(off) < 20.f ? 0.f : (off > 0.f ? off - 20.f : off + 20.f) * 0.3f;
        EXPECT_NEAR(turned, want, 1e-3f);
    }
}

TEST_F(CameraTest, ADragWhileAimingDropsTheAimAndTheTarget) {
    makeRig();
    player->ChangeState(PLAYERSTATE::HANDGUN);
    player->fireTarget = world().create("Npc")->add<AIController>();
    anim->OnChangeAimState(true);
    rot->OnDragCam(nullptr, eng::vec2(5.f, 0.f));
    EXPECT_FALSE(anim->needToAimFlag);
    EXPECT_EQ(player->fireTarget.get(), nullptr);
    // Dropping the aim leaves the weapon state as it was; a drag in FIGHT, tried next, does change
    // the state, to NORMAL.
    EXPECT_EQ(player->curState, PLAYERSTATE::HANDGUN);
    player->ChangeState(PLAYERSTATE::FIGHT);
    rot->OnDragCam(nullptr, eng::vec2(5.f, 0.f));
    EXPECT_EQ(player->curState, PLAYERSTATE::NORMAL);
}

TEST_F(CameraTest, TheDragAreaTracksATouchThatBeganOutsideEveryExceptRectangle) {
    // The engine may already have an input module, so one is added only when none is found.
    auto* input = engine->get<eng::Input>();
    if (!input) input = engine->addModule(std::make_unique<eng::Input>());
    eng::Node* n = world().create("RotateArea");
    auto* area = n->add<RotateCamBtn>();
    // A button 100 x 50 at (200, 100), and one authored with negative sizes spanning (400..500, 300..350).
    auto* button = world().create("Button")->add<eng::ScreenQuad>();
    // The inset is x, y, width, height, so this button spans 200..300 by 100..150. The edges
    // belong to it: x = 300 is inside and 301 is not.
    button->inset = eng::vec4(200.f, 100.f, 100.f, 50.f);
    auto* flipped = world().create("Flipped")->add<eng::ScreenQuad>();
    flipped->inset = eng::vec4(500.f, 350.f, -100.f, -50.f);
    area->exceptArea = {button, flipped};

    struct Case {
        eng::vec2 at;
        bool inside;
    } cases[] = {{{250.f, 120.f}, true},  {{200.f, 100.f}, true}, {{300.f, 150.f}, true},
                 {{301.f, 150.f}, false}, {{450.f, 320.f}, true}, {{400.f, 300.f}, true},
                 {{399.f, 320.f}, false}, {{600.f, 400.f}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.at.x << "," << c.at.y);
        EXPECT_EQ(area->InExceptArea(c.at), c.inside);
        input->overrideTouches({eng::Touch{7, eng::TouchPhase::Began, c.at, {}}});
        area->onFrame();
        // -1 means no finger is tracked; a touch that begins inside an excepted rectangle is never
        // taken up.
        EXPECT_EQ(area->fingerId, c.inside ? -1 : 7);
        EXPECT_EQ(area->isTouchInPos, !c.inside);
        // A finger missing from the touch list is let go even though no Ended phase arrived.
        input->overrideTouches({});
        area->onFrame();
        EXPECT_EQ(area->fingerId, -1);
    }

    // Tracked until it ends; the last new touch of a frame wins.
    input->overrideTouches({eng::Touch{1, eng::TouchPhase::Began, {600.f, 50.f}, {}},
                            eng::Touch{2, eng::TouchPhase::Began, {650.f, 50.f}, {}}});
    area->onFrame();
    EXPECT_EQ(area->fingerId, 2);
    input->overrideTouches({eng::Touch{2, eng::TouchPhase::Moved, {660.f, 50.f}, {10.f, 0.f}}});
    area->onFrame();
    // The tracked finger is found again by its id, and its current touch data is copied into
    // area->touch.
    EXPECT_EQ(area->touch.delta.x, 10.f);
    input->overrideTouches({eng::Touch{2, eng::TouchPhase::Ended, {660.f, 50.f}, {}}});
    area->onFrame();
    EXPECT_EQ(area->fingerId, -1);
    EXPECT_FALSE(area->isTouchInPos);
}

}  // namespace
}  // namespace city::test
