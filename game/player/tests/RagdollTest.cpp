// The player's ragdoll: lying until a floor or car contact and 3 s (7 s at most), the re-rooting under the
// fallen hips, the blend back into the get-up clip, the get-up event, and a death while lying.
#include <gtest/gtest.h>

#include "engine/anim/Animation.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/core/Layers.h"
#include "engine/math/Math.h"
#include "engine/physics/Body.h"
#include "engine/physics/Contact.h"
#include "engine/physics/Shape.h"
#include "game/foundation/GlobalInf.h"
#include "game/player/CamRotate.h"
#include "game/player/MyPlayerRagdollController.h"
#include "game/player/PlayerController.h"
#include "game/player/RagdollCheckPos.h"
#include "game/player/tests/PlayerFixture.h"

namespace city::test {
namespace {

using State = MyPlayerRagdollController::RagdollState;

// A minimal rig: the hips carry the spine and both feet, and the spine carries the head. Only the
// spine has physics, so one bone shows how all are frozen and freed.
class RagdollTest : public PlayerTest {
  protected:
    void SetUp() override {
        PlayerTest::SetUp();
        if (!engine->get<eng::Animation>()) engine->addModule(std::make_unique<eng::Animation>());
        player = makePlayer();
        root = player->node();
        root->setPos(eng::vec3(0.f, 5.f, 0.f));
        // Without gravity the root stays at its height of 5, so a change of its position comes
        // from the ragdoll code and not from falling.
        root->add<eng::Body>()->setGravity(false);
        eng::Node* model = world().create("Model", root);
        clips = model->add<eng::ClipPlayer>();
        hips = world().create("Hips", model);
        hips->setLocalPos(eng::vec3(0.f, 0.95f, 0.f));
        spine = world().create("Spine", hips);
        head = world().create("Head", spine);
        head->setLocalPos(eng::vec3(0.f, 0.7f, 0.f));
        footL = world().create("FootL", hips);
        footL->setLocalPos(eng::vec3(-0.1f, -0.9f, 0.f));
        footR = world().create("FootR", hips);
        footR->setLocalPos(eng::vec3(0.1f, -0.9f, 0.f));
        // One bone with a body and a collider, as the rig's are.
        sphere(spine);
        bone = spine->add<eng::Body>();
        for (const char* name : {"upForward", "upBackward"}) {
            auto c = std::make_shared<eng::Clip>();
            c->name = name;
            c->length = 2.f;
            // The clip plays once for 2 s, which gives the get-up event a definite end to be
            // measured against.
            c->wrap = eng::ClipWrap::Once;
            // The get-up pose holds the spine straight and the hips where they stand.
            c->addRot("Hips/Spine", {eng::RotKey{0.f, eng::quat(1.f, 0.f, 0.f, 0.f)}});
            // A single identity key holds for the whole clip, so an angle measured during the
            // blend depends only on the blend weight. There are no position keys, so the clip
            // never moves the hips.
            c->addRot("Hips", {eng::RotKey{0.f, eng::quat(1.f, 0.f, 0.f, 0.f)}});
            clips->addClip(c);
        }
        ragdoll = root->add<MyPlayerRagdollController>();
        // The references must be in place before the frame below, in which the controller starts.
        ragdoll->anim = clips;
        ragdoll->leftFootTrans = footL;
        ragdoll->rightFootTrans = footR;
        ragdoll->headTrans = head;
        ragdoll->hipsTrans = hips;
        player->ragdollController = ragdoll;
        frame();  // starts: the bones are frozen
    }
    void TearDown() override {
        // The flag is global and some tests end while still ragdolled; left set, it would leak
        // into the next test.
        GlobalInf::playerRagdollFlag = false;
        PlayerTest::TearDown();
    }
    // Hands the spine's contact listener a contact directly, with no collision simulated. The
    // fixture adds no such listener itself, so this works only after the controller has started.
    // Only the other node is filled in.
    void touch(const char* layer) {
        eng::Node* other = world().create("Other");
        other->setLayer(std::string_view(layer));
        eng::Contact c;
        c.otherNode = other;
        spine->find<RagdollCheckPos>()->onContactBegin(c);
    }

    PlayerController* player = nullptr;
    eng::Node* root = nullptr;
    eng::ClipPlayer* clips = nullptr;
    eng::Node *hips = nullptr, *spine = nullptr, *head = nullptr, *footL = nullptr, *footR = nullptr;
    eng::Body* bone = nullptr;
    MyPlayerRagdollController* ragdoll = nullptr;
};

TEST_F(RagdollTest, StartFreezesTheBonesAndEnteringFreesThem) {
    // The root has a body too, but the list holds only the bone's.
    ASSERT_EQ(ragdoll->rigidbodyList.size(), 1u);
    EXPECT_TRUE(bone->kinematic());
    EXPECT_FALSE(spine->find<eng::Shape>()->enabled());
    EXPECT_EQ(ragdoll->bodyParts.size(), 5u);  // the hips and everything below them
    ragdoll->setRagdolled(true);
    EXPECT_FALSE(bone->kinematic());
    EXPECT_TRUE(bone->usesGravity());
    EXPECT_TRUE(spine->find<eng::Shape>()->enabled());
    EXPECT_TRUE(GlobalInf::playerRagdollFlag);
    EXPECT_TRUE(ragdoll->ragdolled());
}

TEST_F(RagdollTest, ALyingRagdollGetsUpAfterAFloorOrCarContactOrAtTheLatest) {
    struct Case {
        const char* touched;
        float upAfter;
    } cases[] = {{"Floor", 3.f}, {"Car", 3.f}, {"AI", 7.f}, {nullptr, 7.f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.touched ? c.touched : "nothing");
        // The previous case ended in the blend, where setRagdolled(true) has no effect, so the
        // state is put back by hand.
        ragdoll->state = State::animated;
        ragdoll->setRagdolled(true);
        advance(1.f);
        if (c.touched) touch(c.touched);
        // The time runs from the fall and not from the contact: a floor touched at 1 s still means
        // 3 s in all, 1 + 2. At exactly that time the ragdoll still lies, and the next frame, at
        // 3.02 s, gets it up.
        advance(c.upAfter - 1.f);
        EXPECT_EQ(ragdoll->state, State::ragdolled);
        frame();
        EXPECT_EQ(ragdoll->state, State::blendToAnim);
    }
}

TEST_F(RagdollTest, SwitchesOutOfTurnChangeNothing) {
    ragdoll->setRagdolled(false);  // animated
    EXPECT_EQ(ragdoll->state, State::animated);
    ragdoll->setRagdolled(true);
    ragdoll->setRagdolled(false);
    ASSERT_EQ(ragdoll->state, State::blendToAnim);
    ragdoll->setRagdolled(true);  // blending
    EXPECT_EQ(ragdoll->state, State::blendToAnim);
    // The refused switch must not have freed the bones either, or physics would pull against the
    // clip.
    EXPECT_TRUE(bone->kinematic());
}

TEST_F(RagdollTest, TheGetUpClipFollowsTheWayTheHipsFace) {
    for (auto [upY, clip] : {std::pair{0.2f, "upForward"}, {-0.2f, "upBackward"}}) {
        SCOPED_TRACE(clip);
        ragdoll->state = State::animated;
        ragdoll->setRagdolled(true);
        // Lays the hips almost flat, with their up axis tilted about 79 degrees for 0.2 and about
        // 101 for -0.2. Only the sign of that axis's height differs between the rows, so it alone
        // decides the clip.
        hips->setRot(eng::fromTo(eng::vec3(0.f, 1.f, 0.f), eng::safeNormal(eng::vec3(0.f, upY, 1.f))));
        ragdoll->setRagdolled(false);
        EXPECT_EQ(ragdoll->targetAnima, clip);
        EXPECT_TRUE(clips->isPlaying(clip));
    }
}

TEST_F(RagdollTest, ReRootingStandsOnTheHighestHitThatIsNotTheCharacter) {
    // Boxes below x = 2: another object's top at 0.3 and at -1, and one of the character's own at 1.
    box("Kerb", eng::vec3(2.f, -0.2f, 0.f), "BUILDING");
    box("Pit", eng::vec3(2.f, -1.5f, 0.f), "BUILDING");
    struct Case {
        const char* what;
        bool others;
        float height;
    } cases[] = {{"with others", true, 0.3f}, {"own only", false, 0.f}};
    eng::Node* own = box("OwnPart", eng::vec3(2.f, 0.5f, 0.f), "Ragdoll");
    // As a child of the root the box belongs to the character. Its top at 1 is above the kerb's
    // 0.3, so counting it would lift the root to 1; with the other boxes off, it must not count
    // either and the height falls back to 0.
    own->attach(root);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.others) {
            world().findNode("Kerb")->setOwnActive(false);
            world().findNode("Pit")->setOwnActive(false);
        }
        // The previous case moved the root, so each one starts again from the same place.
        root->setPos(eng::vec3(0.f, 5.f, 0.f));
        frame();
        ragdoll->state = State::animated;
        ragdoll->setRagdolled(true);
        hips->setPos(eng::vec3(2.f, 5.95f, 0.f));  // fell 2 units along x
        ragdoll->setRagdolled(false);
        // Nothing else returns the hips to their standing offset, as the clips key only rotations.
        // The root is then shifted by the fallen hips less the standing ones, 2 - 0 = 2 along x,
        // while its height comes from the hit below.
        hips->setLocalPos(eng::vec3(0.f, 0.95f, 0.f));
        frame();
        EXPECT_NEAR(root->pos().x, 2.f, 1e-4f);
        EXPECT_NEAR(root->pos().y, c.height, 1e-4f);
    }
}

TEST_F(RagdollTest, TheBlendRunsFromTheFallenPoseIntoTheClipThenHandsBackTheCamera) {
    eng::Node* pivot = world().create("Pivot");
    auto* rot = pivot->add<CamRotate>();
    player->cam = pivot;
    ragdoll->setRagdolled(true);
    spine->setRot(eng::angleAxis(90.f, eng::vec3(1.f, 0.f, 0.f)));  // the fallen spine
    ragdoll->setRagdolled(false);
    const double t0 = engine->time().now();
    // Measured against the hips, so a turn of the whole body during the re-rooting does not enter
    // the angle.
    const auto spineAngle = [&] { return eng::angle(spine->rot(), hips->rot()); };
    struct Sample {
        float at, angle;
    } samples[] = {{0.04f, 90.f}, {0.3f, 45.f}, {0.54f, 1.8f}};
    for (const Sample& s : samples) {
        SCOPED_TRACE(s.at);
        // Each sample time counts from the start of the blend, so only the remainder is advanced:
        // 0.04, then 0.26, then 0.24 s.
        advance(s.at - static_cast<float>(engine->time().now() - t0));
        EXPECT_NEAR(spineAngle(), s.angle, 0.5f);
    }
    EXPECT_EQ(ragdoll->state, State::blendToAnim);
    EXPECT_FALSE(rot->onChangeFlag);
    // This frame reaches 0.56 s, past the end of the fade at 0.55 s.
    frame();
    EXPECT_EQ(ragdoll->state, State::animated);
    EXPECT_FALSE(GlobalInf::playerRagdollFlag);
    EXPECT_TRUE(rot->onChangeFlag);  // the pivot glides back to the player
    EXPECT_NEAR(spineAngle(), 0.f, 0.5f);
}

TEST_F(RagdollTest, GetUpIsRaisedOnceATenthBeforeTheClipEnds) {
    int raised = 0;
    double at = 0.0;
    ragdoll->getUpDone.add([&] {
        ++raised;
        at = engine->time().now();
    });
    ragdoll->setRagdolled(true);
    // Getting up at once leaves no lying time, so the clip starts at the moment read below.
    ragdoll->setRagdolled(false);
    const double start = engine->time().now();
    // Runs a second past the clip's end, so a second raise would be counted.
    advance(3.f);
    EXPECT_EQ(raised, 1);
    // The 2 s clip has a tenth left at 1.9 s. The event comes in the first frame beyond that, and
    // frames of 0.02 s put it at 1.92 s.
    EXPECT_GT(at - start, 1.9);
    EXPECT_LE(at - start, 1.92 + 1e-4);  // measured from the clip's start, not from the blend's end
}

TEST_F(RagdollTest, ADeathWhileLyingNeverGetsUpAndTheRespawnFreezesTheBones) {
    player->onStart();  // subscribes to the get-up
    // The test makes this link itself, so that the fatal damage below reaches OnDie.
    player->healCtl->OnDestroy.add(player, &PlayerController::OnDie);
    ragdoll->setRagdolled(true);
    player->ChangeState(PLAYERSTATE::RAGDOLL);
    player->healCtl->Damaged(1000.f);
    ASSERT_EQ(player->curState, PLAYERSTATE::DIE);
    // Raised by hand to stand for a get-up that arrives after the death; the handler must leave
    // DIE alone.
    ragdoll->getUpDone.raise();
    EXPECT_EQ(player->curState, PLAYERSTATE::DIE);
    // The respawn has to take the ragdoll straight from lying to animated, with no blend between,
    // and clear its flags so that the next fall starts fresh.
    player->ResetPlayer();
    EXPECT_EQ(ragdoll->state, State::animated);
    EXPECT_TRUE(bone->kinematic());
    EXPECT_FALSE(ragdoll->ragdollStateFlag);
    EXPECT_FALSE(ragdoll->blendDoneFlag);
    EXPECT_FALSE(GlobalInf::playerRagdollFlag);
    EXPECT_EQ(player->curState, PLAYERSTATE::NORMAL);
}

}  // namespace
}  // namespace city::test
