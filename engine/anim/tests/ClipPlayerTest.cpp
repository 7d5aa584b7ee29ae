/*
 * Drives a clip player on a small bone tree from AnimFixture and reads the result back from the
 * nodes. Most tests follow one path: add clips, play or fade them, run frames or call sample, then
 * compare bone positions, state weights and times. A call to frames(n) moves the clock by n
 * sixtieths of a second, which is what the expected numbers are built on. Tests that need larger
 * steps call runFrame directly, and some set the time scale to 0 so that only code moves a clip.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/anim/tests/AnimFixture.h"
#include "engine/core/Fields.h"

namespace eng::test {

// A component with animatable fields, as interface tools keep them.
class AnimTool : public Comp {
    ENG_COMP(AnimTool, Comp)
public:
    float pos = 0.f;
    vec3 sc{1.f};
    bool flag = false;
    float plain = 0.f;
    static void reflect(Reflect<AnimTool>& r) {
        // The last argument marks a field as animatable. The field plain is registered without it,
        // so a channel aimed at it must be refused.
        r.field("pos", &AnimTool::pos, true).field("sc", &AnimTool::sc, true).field("flag", &AnimTool::flag, true);
        r.field("plain", &AnimTool::plain);
    }
};
ENG_REGISTER(AnimTool)

namespace {

using Fixture = AnimFixture;

TEST_F(Fixture, CrossFadeHalfwayAndEnd) {
    player->addClip(constClip("A", "Hips", "localPos.x", 0.f));
    player->addClip(constClip("B", "Hips", "localPos.x", 10.f));
    player->play("A");
    frames(3);
    player->fadeTo("B", 0.3f);
    frames(9);  // 0.15 s
    // The fade is linear: 0.15 s of 0.3 s leaves both weights at 0.5, so the bone sits at 0.5 * 0
    // + 0.5 * 10 = 5.
    EXPECT_NEAR(player->state("A")->weight(), 0.5f, 1e-4f);
    EXPECT_NEAR(player->state("B")->weight(), 0.5f, 1e-4f);
    EXPECT_NEAR(hips->localPos().x, 5.f, 1e-3f);
    EXPECT_TRUE(player->isPlaying("A"));
    frames(9);  // 0.3 s
    // Once its weight has faded to 0, the outgoing clip is stopped rather than left running
    // unseen.
    EXPECT_FALSE(player->isPlaying("A"));
    EXPECT_EQ(player->state("A")->weight(), 0.f);
    EXPECT_EQ(player->state("B")->weight(), 1.f);
    EXPECT_NEAR(hips->localPos().x, 10.f, 1e-5f);
}

TEST_F(Fixture, FadeToThePlayingClipKeepsItsTimeAndAStoppedOneRestarts) {
    player->addClip(constClip("A", "Hips", "localPos.x", 0.f));
    player->addClip(constClip("B", "Hips", "localPos.x", 10.f));
    player->play("B");
    frames(30);
    const float t = player->state("B")->time();
    // 30 frames make about 0.5 s. The time has to be well above 0, or a restart could not be told
    // from a kept time below.
    ASSERT_GT(t, 0.4f);
    player->fadeTo("B");
    EXPECT_EQ(player->state("B")->time(), t);
    player->play("B");
    EXPECT_EQ(player->state("B")->time(), t);

    player->fadeTo("A", 0.1f);
    // 12 frames are 0.2 s, twice the fade, so B has stopped and its next fade in counts as a fresh
    // start.
    frames(12);
    ASSERT_FALSE(player->isPlaying("B"));
    player->fadeTo("B", 0.1f);
    EXPECT_EQ(player->state("B")->time(), 0.f);
}

TEST_F(Fixture, FadeOutReachesTheLayerOrEveryLayer) {
    struct Case {
        FadeMode mode;
        float otherWeightHalfway;
        bool otherPlayingAfter;
    };
    for (const Case& c : {Case{FadeMode::Layer, 1.f, true}, Case{FadeMode::All, 0.5f, false}}) {
        SCOPED_TRACE(c.mode == FadeMode::Layer ? "layer" : "all");
        player->addClip(constClip("A", "Hips", "localPos.x", 0.f));
        player->addClip(constClip("B", "Hips", "localPos.x", 10.f));
        // Up sits on layer 3, apart from A and B, so only FadeMode::All may touch it.
        player->addClip(constClip("Up", "Hips/Spine", "localPos.y", 2.f))->setLayer(3);
        player->play("A");
        player->play("Up");
        player->fadeTo("B", 0.3f, c.mode);
        frames(9);
        // After 9 of the 18 fade frames, Up still has weight 1 in Layer mode and has dropped to
        // 0.5 in All mode.
        EXPECT_NEAR(player->state("Up")->weight(), c.otherWeightHalfway, 1e-4f);
        // This makes 19 frames, one more than the fade lasts, so rounding in the summed frame
        // times cannot leave it unfinished.
        frames(10);
        EXPECT_EQ(player->isPlaying("Up"), c.otherPlayingAfter);
        EXPECT_FALSE(player->isPlaying("A"));
        EXPECT_TRUE(player->isPlaying("B"));
        // Both cases share one player, so the clips are taken out to let the next case start with
        // new states.
        for (const char* n : {"A", "B", "Up"}) player->removeClip(n);
    }
}

TEST_F(Fixture, MaskedHigherLayerOverridesOnlyItsBones) {
    auto base = std::make_shared<Clip>();
    base->name = "base";
    base->length = 1.f;
    auto over = std::make_shared<Clip>();
    over->name = "over";
    over->length = 1.f;
    for (const char* p : {"Hips", "Hips/Spine", "Hips/Spine/Head", "Hips/Leg"}) {
        base->addCurve(p, "localPos.x", Curve::constant(1.f));
        over->addCurve(p, "localPos.x", Curve::constant(3.f));
    }
    player->addClip(base);
    ClipState* o = player->addClip(over);
    o->setLayer(5);
    // By default a mask covers the node and everything below it: Spine and Head here, but not Hips
    // or Leg.
    o->addMask(spine);
    player->play("base");
    player->play("over");
    frames(1);
    EXPECT_FLOAT_EQ(hips->localPos().x, 1.f);
    EXPECT_FLOAT_EQ(leg->localPos().x, 1.f);
    EXPECT_FLOAT_EQ(spine->localPos().x, 3.f);
    EXPECT_FLOAT_EQ(head->localPos().x, 3.f);

    // On a higher layer the weight mixes with the result from below: 0.5 * 1 + 0.5 * 3 = 2. Bones
    // outside the mask keep the base value 1.
    o->setWeight(0.5f);
    frames(1);
    EXPECT_FLOAT_EQ(spine->localPos().x, 2.f);
    EXPECT_FLOAT_EQ(head->localPos().x, 2.f);
    EXPECT_FLOAT_EQ(hips->localPos().x, 1.f);

    // Not recursive: the bone alone.
    o->addMask(spine, false);
    frames(1);
    EXPECT_FLOAT_EQ(spine->localPos().x, 2.f);
    // Adding the same node again replaced its recursive entry; had both stayed, Head would still
    // be at 2.
    EXPECT_FLOAT_EQ(head->localPos().x, 1.f);

    // With its last mask gone a state reaches every bone again, so Leg gets the half mix of 1 and
    // 3 as well.
    o->removeMask(spine);
    frames(1);
    EXPECT_FLOAT_EQ(leg->localPos().x, 2.f);
}

TEST_F(Fixture, OneStateAtPartialWeightStillPosesFully) {
    player->addClip(constClip("A", "Hips", "localPos.x", 4.f));
    player->play("A");
    player->state("A")->setWeight(0.25f);
    frames(1);
    // With nothing else to mix with, the weight does not scale the pose: the bone is at 4, not at
    // 0.25 * 4 = 1.
    EXPECT_FLOAT_EQ(hips->localPos().x, 4.f);
}

TEST_F(Fixture, AdditiveAddsTheDifferenceFromTheFirstFrame) {
    player->addClip(constClip("base", "Hips/Spine", "localEuler.y", 20.f));
    ClipState* add = player->addClip(rampClip("nod", "Hips/Spine", "localEuler.y", 0.f, 10.f, 1.f, ClipWrap::Clamp));
    add->setLayer(1);
    add->setBlend(ClipBlend::Add);
    auto twist = std::make_shared<Clip>();
    twist->name = "twist";
    twist->length = 1.f;
    twist->wrap = ClipWrap::Clamp;
    // The twist starts at 40 degrees, not 0, so adding its absolute pose instead of its change
    // since the first frame would give a clearly different result.
    twist->addRot("Hips/Leg", {{0.f, angleAxis(40.f, kUp)}, {1.f, angleAxis(50.f, kUp)}});
    ClipState* rot = player->addClip(twist);
    rot->setBlend(ClipBlend::Add);
    rot->setLayer(2);
    // No other clip drives Leg, so this 30 is the pose that the twist adds to.
    leg->setLocalRot(angleAxis(30.f, kUp));

    player->play("base");
    player->play("nod");
    player->play("twist");
    add->setWeight(0.5f);
    rot->setWeight(0.5f);
    player->sample();  // both additive clips at their first frame
    // At the first frame the difference is zero, so both bones show their starting angles whatever
    // the weight.
    EXPECT_NEAR(toEuler(spine->localRot()).y, 20.f, 1e-3f);
    EXPECT_NEAR(toEuler(leg->localRot()).y, 30.f, 1e-3f);

    add->setTime(1.f);
    rot->setTime(1.f);
    player->sample();
    // The nod has moved 10 degrees since its first frame and counts half: 20 + 0.5 * 10 = 25.
    EXPECT_NEAR(toEuler(spine->localRot()).y, 25.f, 1e-3f);
    // Driven by an additive state alone, the rotation moves from what the bone held.
    EXPECT_NEAR(toEuler(leg->localRot()).y, 35.f, 1e-3f);
}

TEST_F(Fixture, OnceClipAtAndAfterItsEnd) {
    player->addClip(rampClip("hit", "Hips", "localPos.x", 0.f, 1.f, 0.5f, ClipWrap::Once));
    player->play("hit");
    for (int i = 0; i < 4; ++i) e.runFrame(0.1);
    EXPECT_TRUE(player->isPlaying("hit"));
    // Four steps of 0.1 s into a 0.5 s clip make 0.4 / 0.5 = 0.8.
    EXPECT_NEAR(player->state("hit")->normTime(), 0.8f, 1e-5f);

    // Exactly at the end, set by code while time stands still: the end pose shows and the clip stops.
    e.time().setScale(0.f);
    player->state("hit")->setNormTime(1.f);
    e.runFrame(0.1);
    EXPECT_FALSE(player->isPlaying("hit"));
    EXPECT_FLOAT_EQ(hips->localPos().x, 1.f);

    // Past its end in normal time, then held.
    e.time().setScale(1.f);
    player->play("hit");
    // Six steps make 0.6 s, past the 0.5 s end. The clip stops, but the pose of its end must still
    // have been written.
    for (int i = 0; i < 6; ++i) e.runFrame(0.1);
    EXPECT_FALSE(player->isPlaying("hit"));
    EXPECT_FALSE(player->isPlaying());
    EXPECT_FLOAT_EQ(hips->localPos().x, 1.f);
    // One more frame after the stop shows that the bone is not put back to where it was before the
    // clip.
    e.runFrame(0.1);
    EXPECT_FLOAT_EQ(hips->localPos().x, 1.f);
}

TEST_F(Fixture, WrapModesSampleTheirTime) {
    struct Case {
        ClipWrap wrap;
        float expectPos;
        bool playing;
    };
    // 0.8 s into a 0.5 s ramp from 0 to 1.
    const std::vector<Case> cases = {{ClipWrap::Loop, 0.6f, true},
                                     {ClipWrap::Clamp, 1.f, true},
                                     {ClipWrap::PingPong, 0.4f, true}};
    // 0.8 s is 1.6 clip lengths. Loop keeps the fraction 0.6, Clamp stays at 1, and PingPong is on
    // its way back at 2 - 1.6 = 0.4. The normalised time itself is not wrapped and reads 1.6 in
    // each mode.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(wrapName(c.wrap)));
        player->addClip(rampClip("r", "Hips", "localPos.x", 0.f, 1.f, 0.5f, c.wrap));
        player->play("r");
        for (int i = 0; i < 8; ++i) e.runFrame(0.1);
        EXPECT_NEAR(hips->localPos().x, c.expectPos, 1e-4f);
        EXPECT_EQ(player->isPlaying("r"), c.playing);
        EXPECT_NEAR(player->state("r")->normTime(), 1.6f, 1e-4f);
        // The name is used again by the next case, which needs a state that starts at time 0.
        player->removeClip("r");
    }
}

TEST_F(Fixture, FieldChannelsDriveAnimatableFields) {
    auto* tool = spine->add<AnimTool>();
    // A field channel is named by component type and field; a vector field takes one more part for
    // the component, as in sc.y below.
    auto clip = rampClip("ui", "Hips/Spine", "field:AnimTool.pos", 0.f, 1.f, 1.f, ClipWrap::Clamp);
    clip->addCurve("Hips/Spine", "field:AnimTool.sc.y", Curve::constant(3.f));
    clip->addCurve("Hips/Spine", "field:AnimTool.flag", Curve::constant(1.f));
    clip->addCurve("Hips/Spine", "field:AnimTool.plain", Curve::constant(9.f));
    player->addClip(clip);
    player->play("ui");

    // Time stands still and code sets the clip's time: that frame shows it.
    e.time().setScale(0.f);
    player->state("ui")->setTime(0.25f);
    frames(1);
    // The ramp climbs from 0 to 1 over one second, so its value equals the time, 0.25.
    EXPECT_FLOAT_EQ(tool->pos, 0.25f);
    EXPECT_FLOAT_EQ(tool->sc.y, 3.f);
    // Driving sc.y must leave the other parts of the vector at their initial 1.
    EXPECT_FLOAT_EQ(tool->sc.x, 1.f);
    EXPECT_TRUE(tool->flag);
    EXPECT_EQ(tool->plain, 0.f) << "a field not registered animatable is left alone";
    EXPECT_TRUE(Log::contains("\"field:AnimTool.plain\" cannot be animated"));
    EXPECT_EQ(player->state("ui")->time(), 0.25f);
}

TEST_F(Fixture, ActiveChannelSwitchesANode) {
    auto clip = std::make_shared<Clip>();
    clip->name = "blink";
    clip->length = 1.f;
    // Each key is time, value, in tangent, out tangent. The curve falls from 1 to 0 over the first
    // half, so the node is on at 0.1 s and off at 0.8 s.
    clip->addCurve("Hips/Leg", "active", Curve({{0.f, 1.f, 0.f, 0.f}, {0.5f, 0.f, 0.f, 0.f}, {1.f, 0.f, 0.f, 0.f}}));
    player->addClip(clip);
    player->play("blink");
    player->state("blink")->setTime(0.1f);
    player->sample();
    EXPECT_TRUE(leg->ownActive());
    player->state("blink")->setTime(0.8f);
    player->sample();
    EXPECT_FALSE(leg->ownActive());
}

// Frame step 12 stands for drawing: it records the bone as drawn.
class DrawProbe : public Module {
public:
    // Must be set before the first frame is run, since present reads it without a check.
    Node* bone = nullptr;
    std::vector<float> drawnYaw;
    void present(Engine&) override { drawnYaw.push_back(toEuler(bone->localRot()).y); }
};

class LateTwist : public Comp {
    ENG_COMP(LateTwist, Comp)
public:
    Node* bone = nullptr;
    // This turns the bone from whatever rotation it holds, so it would add 30 degrees more each
    // frame if the clip did not write the bone again first.
    void onLateFrame() override { bone->setLocalRot(bone->localRot() * angleAxis(30.f, kUp)); }
};
ENG_REGISTER(LateTwist)

TEST_F(Fixture, LateBoneEditIsDrawnAndOverwrittenNextFrame) {
    auto clip = std::make_shared<Clip>();
    clip->name = "hold";
    clip->length = 1.f;
    // Both keys are equal, so the clip gives a yaw of 10 degrees at any time and the test need not
    // care how far it has run.
    clip->addRot("Hips/Spine", {{0.f, angleAxis(10.f, kUp)}, {1.f, angleAxis(10.f, kUp)}});
    player->addClip(clip);
    player->play("hold");
    auto* probe = e.addModule(std::make_unique<DrawProbe>());
    probe->bone = spine;
    model->add<LateTwist>()->bone = spine;
    std::vector<float> evaluatedYaw;
    e.stepProbe = [&](int step) {
        // By step 10 the clip's pose has been written and the late edit has not yet run, so this
        // records the yaw before the twist.
        if (step == 10) evaluatedYaw.push_back(toEuler(spine->localRot()).y);
    };
    frames(3);
    ASSERT_EQ(evaluatedYaw.size(), 3u);
    ASSERT_EQ(probe->drawnYaw.size(), 3u);
    for (int i = 1; i < 3; ++i) {  // the twist starts with the component's first frame
        // A steady 10 here and 40 as drawn show that the twist does not pile up; without the
        // rewrite the drawn yaw would go on to 70.
        EXPECT_NEAR(evaluatedYaw[i], 10.f, 1e-3f);
        EXPECT_NEAR(probe->drawnYaw[i], 40.f, 1e-3f);
    }
}

TEST_F(Fixture, OnlyDrivenChannelsAreWritten) {
    player->addClip(constClip("A", "Hips", "localPos.x", 2.f));
    player->addClip(constClip("B", "Hips/Leg", "localPos.x", 5.f));
    leg->setLocalPos({7.f, 0.f, 0.f});
    player->play("A");
    player->state("B")->setEnabled(true);  // enabled at weight 0: drives nothing
    frames(2);
    EXPECT_FLOAT_EQ(hips->localPos().x, 2.f);
    // The value 7 was set by hand and matches no clip, so it shows that B wrote nothing.
    EXPECT_FLOAT_EQ(leg->localPos().x, 7.f);

    player->stop("A");
    // Set after the stop: if A were still applied, the bone would be pulled back to 2.
    hips->setLocalPos({9.f, 0.f, 0.f});
    frames(2);
    EXPECT_FLOAT_EQ(hips->localPos().x, 9.f);
}

TEST_F(Fixture, DisabledPlayerNeitherAdvancesNorPoses) {
    player->addClip(rampClip("A", "Hips", "localPos.x", 0.f, 1.f));
    player->play("A");
    frames(6);
    const float t = player->state("A")->time();
    player->setEnabled(false);
    // The ramp stays between 0 and 1, so -3 survives only if the player writes nothing while
    // disabled.
    hips->setLocalPos({-3.f, 0.f, 0.f});
    frames(6);
    EXPECT_EQ(player->state("A")->time(), t);
    EXPECT_FLOAT_EQ(hips->localPos().x, -3.f);
    player->setEnabled(true);
    frames(1);
    // Enabling the player again lets the clip carry on from the time it had; playOnEnable is not
    // set here.
    EXPECT_GT(player->state("A")->time(), t);
}

TEST_F(Fixture, PlayOnEnableRestartsTheDefaultClip) {
    player->addClip(rampClip("fall", "Hips", "localPos.y", 0.f, 1.f));
    player->defaultClip = "fall";
    player->playOnEnable = true;
    // Switching the model off and on is what triggers the enable; play is not called in this test.
    model->setOwnActive(false);
    model->setOwnActive(true);
    EXPECT_TRUE(player->isPlaying("fall"));
    frames(12);
    EXPECT_GT(player->state("fall")->time(), 0.1f);
    model->setOwnActive(false);
    model->setOwnActive(true);
    // Read before another frame runs, so it is exactly 0 and proves a restart: the clip had passed
    // 0.1 s before.
    EXPECT_EQ(player->state("fall")->time(), 0.f);
}

TEST_F(Fixture, RealTimePlayerAdvancesWhileTimeStandsStill) {
    player->addClip(rampClip("A", "Hips", "localPos.x", 0.f, 1.f));
    player->play("A");
    e.time().setScale(0.f);
    frames(6);
    EXPECT_EQ(player->state("A")->time(), 0.f);
    player->realTime = true;
    frames(6);
    // Six frames of real time are 6 / 60 = 0.1 s, though the scaled clock does not move.
    EXPECT_NEAR(player->state("A")->time(), 0.1f, 1e-5f);
}

TEST_F(Fixture, UnknownNamesAndMissingBonesAreReportedAndSkipped) {
    auto clip = constClip("A", "Hips", "localPos.x", 2.f);
    clip->addCurve("Hips/Tail", "localPos.x", Curve::constant(1.f));
    clip->addCurve("Hips", "colour.q", Curve::constant(1.f));
    player->addClip(clip);
    // An unknown clip name is answered with false, 0 or null, and the log names it.
    EXPECT_FALSE(player->play("nope"));
    EXPECT_FALSE(player->fadeTo("nope"));
    EXPECT_EQ(player->length("nope"), 0.f);
    EXPECT_EQ(player->state("nope"), nullptr);
    EXPECT_TRUE(Log::contains("no clip \"nope\""));
    player->play("A");
    frames(1);
    // The two bad channels share a clip with a good one, which must still drive its bone.
    EXPECT_FLOAT_EQ(hips->localPos().x, 2.f);
    EXPECT_TRUE(Log::contains("no node \"Hips/Tail\""));
    EXPECT_TRUE(Log::contains("\"colour.q\" cannot be animated"));
}

TEST_F(Fixture, BoneBuiltLaterBindsOnTheNextEnable) {
    player->addClip(constClip("A", "Hips/Tail", "localPos.x", 4.f));
    player->play("A");
    // The channel is looked up here, while Tail does not exist yet. That outcome is kept, so
    // creating the node afterwards changes nothing until the player is enabled again.
    frames(1);
    Node* tail = e.world().create("Tail", hips);
    frames(1);
    EXPECT_EQ(tail->localPos().x, 0.f);
    player->setEnabled(false);
    player->setEnabled(true);
    frames(1);
    EXPECT_FLOAT_EQ(tail->localPos().x, 4.f);
}

TEST_F(Fixture, DestroyedBoneIsSkipped) {
    auto clip = constClip("A", "Hips", "localPos.x", 2.f);
    clip->addCurve("Hips/Leg", "localPos.x", Curve::constant(1.f));
    player->addClip(clip);
    player->play("A");
    frames(1);
    // The player has already bound a channel to this node, so the next frame must notice that it
    // is gone. The leg pointer must not be used after this call.
    e.world().destroyNow(leg);
    frames(1);
    EXPECT_FLOAT_EQ(hips->localPos().x, 2.f);
}

TEST_F(Fixture, RegisteredBinderDrivesItsProperty) {
    // Static because the member functions of a local class and the captureless lambdas below
    // cannot use an ordinary local variable.
    static float level = 0.f;
    class LevelProp : public FloatProp {
    public:
        bool alive() const override { return true; }
        float get() const override { return level; }
        void set(float v) override { level = v; }
    };
    // Two modules share the name; each applies only to its own kind of node.
    PropertyBinders::add("testLevel", [](Node& n, std::string_view) -> std::unique_ptr<FloatProp> {
        // Returning null declines the node and lets the next binder of the same name try. For Head
        // the first binder declines and the second supplies the property.
        if (n.name() != "Leg") return nullptr;
        return std::make_unique<LevelProp>();
    });
    PropertyBinders::add("testLevel", [](Node& n, std::string_view) -> std::unique_ptr<FloatProp> {
        if (n.name() != "Head") return nullptr;
        return std::make_unique<LevelProp>();
    });
    player->addClip(constClip("A", "Hips/Spine/Head", "testLevel", 0.75f));
    player->play("A");
    frames(1);
    EXPECT_FLOAT_EQ(level, 0.75f);
    EXPECT_TRUE(PropertyBinders::known("testLevel"));
    // The field: prefix alone makes a name known; whether the component and field exist is not
    // asked here.
    EXPECT_TRUE(PropertyBinders::known("field:Any.thing"));
    EXPECT_FALSE(PropertyBinders::known("colour.q"));
}

}  // namespace
}  // namespace eng::test
