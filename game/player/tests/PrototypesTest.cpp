// The animation trials: the clip switch on a press, the draw-and-put-away toggle, and the directional clip
// choice of the first aimed locomotion.
#include <gtest/gtest.h>

#include "engine/anim/Animation.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/anim/ClipState.h"
#include "engine/input/Input.h"
#include "game/player/HandGunMoveTest.h"
#include "game/player/PlayerAnimaShot.h"
#include "game/player/testLeftRight.h"
#include "game/player/tests/PlayerFixture.h"

namespace city::test {
namespace {

// Adds animation and input to the player fixture, so that the trial components can be driven by
// real clips and mouse events.
class PrototypesTest : public PlayerTest {
  protected:
    void SetUp() override {
        PlayerTest::SetUp();
        // The module is added only if the engine holds none, so a base fixture that already
        // installed it keeps its own.
        if (!engine->get<eng::Animation>()) engine->addModule(std::make_unique<eng::Animation>());
        input = engine->get<eng::Input>();
        if (!input) input = engine->addModule(std::make_unique<eng::Input>());
    }
    // The clips carry no tracks, only a name, a length and a wrap. They loop, so isPlaying turns
    // false only when something stops or replaces a clip, not because its second has run out.
    eng::ClipPlayer* clips(eng::Node* n, std::initializer_list<const char*> names) {
        auto* p = n->add<eng::ClipPlayer>();
        for (const char* name : names) {
            auto c = std::make_shared<eng::Clip>();
            c->name = name;
            c->length = 1.f;
            c->wrap = eng::ClipWrap::Loop;
            p->addClip(c);
        }
        return p;
    }
    // Down and up go into separate frames, so each event is handled in a frame of its own and the
    // next press starts from a released button. One press therefore costs 0.04 s.
    void press() {
        input->push(eng::InputEvent{eng::InputEvent::Kind::MouseDown, 0, eng::vec2(10.f)});
        frame();
        input->push(eng::InputEvent{eng::InputEvent::Kind::MouseUp, 0, eng::vec2(10.f)});
        frame();
    }
    eng::Input* input = nullptr;
};

TEST_F(PrototypesTest, LeftRightSwitchesItsClipsOnEachPress) {
    eng::Node* n = world().create("Trial");
    eng::ClipPlayer* p = clips(n, {"left", "right"});
    n->add<testLeftRight>();
    frame();
    EXPECT_EQ(p->state("left")->layer(), 1);
    EXPECT_TRUE(p->isPlaying("left"));
    press();
    // The wait gives the outgoing clip time to stop; right after the press both may still be
    // playing.
    advance(0.4f);
    EXPECT_TRUE(p->isPlaying("right"));
    EXPECT_FALSE(p->isPlaying("left"));
    press();
    advance(0.4f);
    EXPECT_TRUE(p->isPlaying("left"));
}

TEST_F(PrototypesTest, APressDrawsTheGunAndTheNextPutsItAway) {
    eng::Node* n = world().create("Trial");
    eng::ClipPlayer* p = clips(n, {"idle0", "getHandGun"});
    auto* shot = n->add<PlayerAnimaShot>();
    frame();
    press();
    // The release has also been processed by now, so a toggle that reacted to it as well would
    // already be back at false.
    EXPECT_TRUE(shot->flag);
    EXPECT_TRUE(p->state("getHandGun")->enabled());
    press();
    EXPECT_FALSE(shot->flag);
    EXPECT_FALSE(shot->shotFlag);
}

TEST_F(PrototypesTest, TheMoveTrialPicksTheNearestClipKeepingTheCurrentOneByATenth) {
    eng::Node* n = world().create("Trial");
    clips(n, {"idle", "turn", "fwd", "right"});
    auto* t = n->add<HandGunMoveTest>();
    t->moveAnimations = {MoveAnimation{"fwd", {0.f, 0.f, 2.f}, 0.f},
                         MoveAnimation{"right", {2.f, 0.f, 0.f}, 0.f}};
    frame();
    t->speed = 2.f;
    // Taking the angle as the measure, 47 is 47 degrees from fwd and 43 from right, but a tenth
    // off the current clip gives 42.3 and fwd stays. At 50 it is 45 against 40, and right wins.
    for (auto [heading, want] : {std::pair{10.f, "fwd"}, {47.f, "fwd"}, {50.f, "right"}}) {
        SCOPED_TRACE(heading);
        // The choice depends on the current clip, so each row starts again from fwd. The pointer
        // goes into the vector, which must not grow after this.
        t->bestAnimation = &t->moveAnimations[0];
        t->angle = heading;
        t->onFrame();
        ASSERT_NE(t->bestAnimation, nullptr);
        EXPECT_EQ(t->bestAnimation->clip, want);
    }
}

}  // namespace
}  // namespace city::test
