// The player's animation on clip states with no meshes: the clips of each player state, the locomotion
// state, the punch combo, aiming with its hysteresis and directional clips, reloads and the vehicle clips.
#include <gtest/gtest.h>

#include "engine/anim/Animation.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/anim/ClipState.h"
#include "engine/anim/Rig.h"
#include "engine/audio/Audio.h"
#include "engine/audio/Sound.h"
#include "engine/audio/Voice.h"
#include "engine/math/Math.h"
#include "engine/physics/Body.h"
#include "engine/scene/Resources.h"
#include "game/ai/AIController.h"
#include "game/ai/AIsystem_script.h"
#include "game/foundation/AudioController.h"
#include "game/foundation/MyAnimaQue.h"
#include "game/gameui/MyVexuJoyStick.h"
#include "game/player/PlayerAnimationCtl.h"
#include "game/player/PlayerController.h"
#include "game/player/PlayerMovementCtl.h"
#include "game/player/VechicleController.h"
#include "game/player/tests/PlayerFixture.h"

namespace city::test {
namespace {

// Wires a player, its body, a stick and a rigged model by hand, then lets each test drive the
// animation controller directly. SetUp stops short of AwakeInit: tests call it themselves, after
// handing out guns, because the reload clips' speeds depend on the guns' reload times.
class AnimationTest : public PlayerTest {
  protected:
    void SetUp() override {
        PlayerTest::SetUp();
        // A second animation module is not added when the base fixture's engine already has one.
        if (!engine->get<eng::Animation>()) engine->addModule(std::make_unique<eng::Animation>());
        player = makePlayer();
        sphere(player->node());
        body = player->node()->add<eng::Body>();
        // Without gravity a velocity set by a test is not changed by falling.
        body->setGravity(false);
        move = player->node()->add<PlayerMovementCtl>();
        stick = world().create("Stick")->add<MyVexuJoyStick>();
        move->joyStick = stick;
        move->setEnabled(false);  // the body's velocity is set by hand
        model = world().create("Model", player->node());
        // Kept inactive until the components below have their references, then switched on in one
        // go.
        model->setOwnActive(false);
        hips = eng::buildRig(*model);
        clips = model->add<eng::ClipPlayer>();
        const std::pair<const char*, float> loops[] = {{"idle0", 2.f},
                                                       {"walk", 1.f},
                                                       {"run", 0.7f},
                                                       {"fightIdle", 1.2f},
                                                       {"fightWalk", 0.8f},
                                                       {"handGunIdle", 1.f},
                                                       {"machineGunAimIdle", 1.f},
                                                       {"machineGunIdle", 1.2f},
                                                       {"machineGunRun", 0.7f},
                                                       {"gunFwd", 0.8f},
                                                       {"gunRight", 0.8f},
                                                       {"gunBack", 0.8f},
                                                       {"gunLeft", 0.8f}};
        for (auto [name, len] : loops) clip(name, len, eng::ClipWrap::Loop);
        // Several tests count on these lengths: 0.5 s for a punch, 2 s for the hand gun's reload,
        // 1.2 s for entering a car and 1 s for leaving it.
        const std::pair<const char*, float> once[] = {
            {"fight0", 0.5f},           {"fight1", 0.5f},         {"fight2", 0.5f},
            {"fight3", 0.5f},           {"beatenLeft", 0.5f},     {"beatenRight", 0.5f},
            {"handGunShot", 0.15f},     {"machineGunShot", 0.1f}, {"handGunReload", 2.f},
            {"machineGunReload", 1.6f}, {"dieClip", 1.2f},        {"enterCarClip", 1.2f},
            {"exitCarClip", 1.f},       {"robCarClip", 1.5f},     {"enterMotorClip", 0.8f},
            {"exitMotorClip", 0.8f}};
        for (auto [name, len] : once) clip(name, len, eng::ClipWrap::Once);
        queue = model->add<MyAnimaQue>();
        queue->anima = clips;
        anim = model->add<PlayerAnimationCtl>();
        anim->playerCtl = player;
        anim->player = move;
        anim->waist = model->findPath(eng::rigPath("Waist"));
        anim->back = model->findPath(eng::rigPath("Chest"));
        anim->handGunShotWaist = anim->machineGunShotWaist = anim->back;
        anim->rootBone = hips;
        anim->gunDriection = model->findPath(eng::rigPath("GunDir"));
        // Four velocities a quarter turn apart. Their angles go in as 0 and are worked out by
        // AwakeInit, which the first test checks.
        const std::pair<const char*, eng::vec3> dirs[] = {{"gunFwd", {0.f, 0.f, 3.f}},
                                                          {"gunRight", {3.f, 0.f, 0.f}},
                                                          {"gunBack", {0.f, 0.f, -3.f}},
                                                          {"gunLeft", {-3.f, 0.f, 0.f}}};
        for (auto [name, v] : dirs) {
            anim->moveAnimations.push_back(MoveAnimation{name, v, 0.f});
            anim->machineGunmoveAnimations.push_back(MoveAnimation{name, v, 0.f});
        }
        model->setOwnActive(true);
        player->animaCtl = anim;
        move->animaCtl = anim;
    }
    void TearDown() override {
        // The pointer is static and would outlive this test's world, so it is cleared before the
        // base fixture tears down.
        AudioController::instance = nullptr;
        PlayerTest::TearDown();
    }
    // A clip here has only a name, a length and a wrap mode, which is enough for layers, weights
    // and timing.
    void clip(const char* name, float length, eng::ClipWrap wrap) {
        auto c = std::make_shared<eng::Clip>();
        c->name = name;
        c->length = length;
        c->wrap = wrap;
        clips->addClip(c);
    }
    // Puts a hidden gun into the player's matching slot. Call it before AwakeInit when the reload
    // clip's speed matters.
    GunCtl* giveGun(bool machine, float reloadTime = 1.f) {
        GunCtl* g = makeGun(true, machine ? GUNNAME::MACHINEGUN : GUNNAME::HANDGUN);
        g->gunInfo.reloadTime = reloadTime;
        g->node()->setActiveTree(false);
        (machine ? player->machineGun : player->gun) = g;
        return g;
    }
    eng::ClipState* st(const char* name) { return clips->state(name); }
    // The weight a fade is heading for: 1 for the clip faded in, 0 for those faded out.
    bool fadingIn(const char* name) {
        eng::ClipState* s = st(name);
        // A weight of exactly 1 also counts, so a clip whose fade has already ended, or that was
        // played outright, passes.
        return s->enabled() && (s->fading() || s->weight() == 1.f);
    }

    PlayerController* player = nullptr;
    eng::Body* body = nullptr;
    PlayerMovementCtl* move = nullptr;
    MyVexuJoyStick* stick = nullptr;
    eng::Node* model = nullptr;
    eng::Node* hips = nullptr;
    eng::ClipPlayer* clips = nullptr;
    MyAnimaQue* queue = nullptr;
    PlayerAnimationCtl* anim = nullptr;
};

TEST_F(AnimationTest, SetUpPutsEveryClipOnItsLayerWithTheGunsReloadSpeed) {
    giveGun(false, 1.f);  // a 2-s reload clip over a 1-s reload plays at speed 2
    giveGun(true, 0.f);   // a reload time of none plays as authored
    anim->AwakeInit();
    // Each row holds a clip, its layer and its blend mode. The two hit clips differ in both:
    // beatenLeft blends on layer 3, while beatenRight adds on layer 5.
    const std::tuple<const char*, int, eng::ClipBlend> table[] = {
        {"idle0", 1, eng::ClipBlend::Blend},
        {"dieClip", 9, eng::ClipBlend::Blend},
        {"fight2", 2, eng::ClipBlend::Blend},
        {"beatenLeft", 3, eng::ClipBlend::Blend},
        {"beatenRight", 5, eng::ClipBlend::Add},
        {"handGunShot", 3, eng::ClipBlend::Add},
        {"handGunReload", 4, eng::ClipBlend::Blend},
        {"machineGunShot", 3, eng::ClipBlend::Add},
        {"machineGunReload", 4, eng::ClipBlend::Blend},
        {"gunFwd", 1, eng::ClipBlend::Blend}};
    for (auto [name, layer, blend] : table) {
        SCOPED_TRACE(name);
        EXPECT_EQ(st(name)->layer(), layer);
        EXPECT_EQ(st(name)->blend(), blend);
    }
    EXPECT_TRUE(st("idle0")->enabled());
    EXPECT_FLOAT_EQ(st("fight0")->speed(), 0.7f);
    EXPECT_FLOAT_EQ(st("fight2")->speed(), 0.6f);
    EXPECT_FLOAT_EQ(st("handGunReload")->speed(), 2.f);
    EXPECT_FLOAT_EQ(st("machineGunReload")->speed(), 1.f);
    // The hit clip is masked to the upper body: it moves the waist but leaves the hips, and so the
    // legs' base, to the locomotion.
    EXPECT_TRUE(st("beatenLeft")->reaches(anim->waist.get()));
    EXPECT_FALSE(st("beatenLeft")->reaches(hips));
    // The velocity (3, 0, 0) lies 90 degrees to the right of forward, and (-3, 0, 0) at -90, so
    // the angles are signed.
    EXPECT_FLOAT_EQ(anim->moveAnimations[1].angle, 90.f);
    EXPECT_FLOAT_EQ(anim->moveAnimations[3].angle, -90.f);
}

// Follows the guns' visibility and the clip fades through a chain of states. Each change builds on
// the one before, so the order of the blocks matters.
TEST_F(AnimationTest, StateChangesShowTheGunsAndFadeTheirClips) {
    GunCtl* hand = giveGun(false);
    GunCtl* rifle = giveGun(true);
    anim->AwakeInit();
    player->ChangeState(PLAYERSTATE::MACHINEGUN);
    EXPECT_TRUE(rifle->node()->isActive());
    EXPECT_FALSE(rifle->muzzleFlash->isActive());
    EXPECT_TRUE(fadingIn("machineGunIdle"));
    player->ChangeState(PLAYERSTATE::HANDGUN);
    EXPECT_FALSE(rifle->node()->isActive());
    EXPECT_TRUE(hand->node()->isActive());

    // FIGHT fades every layer out but its guard.
    anim->OnReload();
    // The reload sits on layer 4, above the guard, so its end below shows that the fade reaches
    // the higher layers too.
    EXPECT_TRUE(st("handGunReload")->enabled());
    player->ChangeState(PLAYERSTATE::FIGHT);
    EXPECT_FALSE(hand->node()->isActive());
    // Long enough for the fade to finish, which is why the guard's weight can be compared with
    // exactly 1 and the others are disabled.
    advance(0.32f);
    EXPECT_FLOAT_EQ(st("fightIdle")->weight(), 1.f);
    EXPECT_FALSE(st("handGunReload")->enabled());
    EXPECT_FALSE(st("idle0")->enabled());

    for (PLAYERSTATE s : {PLAYERSTATE::RAGDOLL, PLAYERSTATE::CAR, PLAYERSTATE::DIE}) {
        // Starts from WALK so that the reset to IDLE is visible. DIE comes last in the list
        // because its clip is checked after the loop.
        anim->curActionState = PLAYERACTIONSTATE::WALK;
        anim->OnChangePlayerState(s);
        EXPECT_EQ(anim->curActionState, PLAYERACTIONSTATE::IDLE);
    }
    EXPECT_TRUE(fadingIn("dieClip"));
}

TEST_F(AnimationTest, LocomotionFollowsTheBodysSpeedAndTheSignedStick) {
    anim->AwakeInit();
    // The first two speeds have squares of 4.01 and 0.02, just enough for a run and a walk. The
    // stick rows have the body at rest: 0.5 up walks, while -0.5 on either axis stays idle, so the
    // sign counts and not just the size. In FIGHT even a speed of 3 gives a walk.
    struct Case {
        PLAYERSTATE state;
        eng::vec3 v;
        eng::vec2 stick;
        PLAYERACTIONSTATE want;
        const char* clip;
    } cases[] = {
        {PLAYERSTATE::NORMAL, {0.f, 0.f, std::sqrt(4.01f)}, {0.f, 0.f}, PLAYERACTIONSTATE::RUN, "run"},
        {PLAYERSTATE::NORMAL, {std::sqrt(0.02f), 0.f, 0.f}, {0.f, 0.f}, PLAYERACTIONSTATE::WALK, "walk"},
        {PLAYERSTATE::NORMAL, {0.f, 0.f, 0.f}, {0.0005f, 0.005f}, PLAYERACTIONSTATE::IDLE, "idle0"},
        {PLAYERSTATE::NORMAL, {0.f, 0.f, 0.f}, {-0.5f, 0.f}, PLAYERACTIONSTATE::IDLE, "idle0"},
        {PLAYERSTATE::NORMAL, {0.f, 0.f, 0.f}, {0.f, 0.5f}, PLAYERACTIONSTATE::WALK, "walk"},
        {PLAYERSTATE::FIGHT, {0.f, 0.f, 3.f}, {0.f, 0.f}, PLAYERACTIONSTATE::WALK, "fightWalk"},
        {PLAYERSTATE::FIGHT, {0.f, 0.f, 0.f}, {0.f, -0.5f}, PLAYERACTIONSTATE::IDLE, "fightIdle"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clip);
        player->ChangeState(c.state);
        // Begins in a different action state from the expected one, so the case passes only if the
        // frame really makes the change and fades its clip.
        anim->curActionState =
            c.want == PLAYERACTIONSTATE::IDLE ? PLAYERACTIONSTATE::WALK : PLAYERACTIONSTATE::IDLE;
        body->setVelocity(c.v);
        stick->position = c.stick;
        // Runs this one component's frame without stepping the world, so the velocity and stick
        // set above are what it reads.
        anim->onFrame();
        EXPECT_EQ(anim->curActionState, c.want);
        EXPECT_TRUE(fadingIn(c.clip));
    }
}

// Covers the full combo cycle, a press that is refused, and the two timeouts: first the combo's,
// then the fight state's.
TEST_F(AnimationTest, PunchesCycleTheComboAndTheWindowsClose) {
    anim->AwakeInit();
    player->OnChangeFight();
    std::vector<FIGHTCOMBOSTATE> got;
    // Five presses over four punches show the wrap back to FIGHT0.
    for (int i = 0; i < 5; ++i) {
        anim->Fight();
        got.push_back(anim->comboState);
        advance(0.25f);  // each punch fades out before the next press
        const char* names[] = {"fight0", "fight1", "fight2", "fight3"};
        // Waits for the current punch to stop playing; the limit of 100 frames keeps a clip that
        // never stops from hanging the test.
        for (int f = 0; f < 100 && clips->isPlaying(names[i % 4]); ++f) frame();
    }
    EXPECT_EQ(got, (std::vector<FIGHTCOMBOSTATE>{FIGHTCOMBOSTATE::FIGHT0, FIGHTCOMBOSTATE::FIGHT1,
                                                 FIGHTCOMBOSTATE::FIGHT2, FIGHTCOMBOSTATE::FIGHT3,
                                                 FIGHTCOMBOSTATE::FIGHT0}));

    // At FIGHT0 while fight3 still plays: ignored.
    anim->comboState = FIGHTCOMBOSTATE::FIGHT0;
    clips->play("fight3");
    // The queue's length is compared as well as the combo state, so a refused press may not leave
    // a punch waiting either.
    const size_t queued = queue->queue.size();
    anim->Fight();
    EXPECT_EQ(anim->comboState, FIGHTCOMBOSTATE::FIGHT0);
    EXPECT_EQ(queue->queue.size(), queued);

    // No press for the combo window: NONE (the window counts while a punch is queued, so it is authored
    // shorter than the punch here); none for the state's wait: back to NORMAL.
    clips->stop("fight3");
    queue->Clear();
    // Back to a fresh combo, so the next press starts at the first punch and both timeouts are
    // measured from it.
    anim->comboState = FIGHTCOMBOSTATE::NONE;
    anim->fightComboTime = 0.2f;
    anim->Fight();
    // The extra 0.04 s carries the clock past the window's edge. The combo is over by then, but
    // the player must still be in FIGHT.
    advance(anim->fightComboTime + 0.04f);
    EXPECT_EQ(anim->comboState, FIGHTCOMBOSTATE::NONE);
    EXPECT_EQ(player->curState, PLAYERSTATE::FIGHT);
    advance(anim->fightStateWaitTime);
    EXPECT_EQ(player->curState, PLAYERSTATE::NORMAL);
    EXPECT_FALSE(anim->fightFlag);
}

TEST_F(AnimationTest, LeavingFightEmptiesThePunchQueue) {
    anim->AwakeInit();
    player->OnChangeFight();
    anim->Fight();
    anim->comboState = FIGHTCOMBOSTATE::FIGHT3;  // a second punch waits behind the first
    anim->Fight();
    // An assertion rather than an expectation: with nothing queued, the check for an empty queue
    // below would prove nothing.
    ASSERT_EQ(queue->queue.size(), 2u);
    player->ChangeState(PLAYERSTATE::NORMAL);
    EXPECT_TRUE(queue->queue.empty());
    EXPECT_EQ(anim->comboState, FIGHTCOMBOSTATE::NONE);
}

// Checks the hysteresis with one angle seen from both sides: 15 degrees keeps a lock won at 5, but
// does not win one back after 25 has lost it. Only the final 5 locks again, and negative angles
// lose the aim just as positive ones do.
TEST_F(AnimationTest, TheAimLocksInsideTenDegreesAndIsLostPastTheBounds) {
    giveGun(false);
    anim->AwakeInit();
    player->ChangeState(PLAYERSTATE::HANDGUN);
    eng::Node* target = world().create("Npc");
    player->fireTarget = target->add<AIController>();
    anim->OnChangeAimState(true);
    const eng::Node* dir = anim->gunDriection.get();
    const float angles[] = {5.f, 15.f, 25.f, 15.f, -25.f, -35.f, 5.f};
    const bool want[] = {true, true, false, false, false, false, true};
    for (size_t i = 0; i < std::size(angles); ++i) {
        SCOPED_TRACE(angles[i]);
        // The target is put 10 units away along the gun's current forward, turned about the
        // vertical by the wanted angle. It is worked out anew for each angle, so a gun direction
        // that has moved since does not matter.
        const eng::vec3 f = eng::rotate(eng::angleAxis(angles[i], eng::vec3(0.f, 1.f, 0.f)), dir->fwd());
        target->setPos(dir->pos() + f * 10.f);
        anim->onFrame();
        EXPECT_NEAR(anim->difAngle, angles[i], 1e-2f);
        EXPECT_EQ(anim->aimConditionFlag, want[i]);
        EXPECT_TRUE(anim->isAimFlag);  // locked at the first frame, kept after
    }
}

TEST_F(AnimationTest, DirectionalClipsPreferTheCurrentOne) {
    giveGun(false);
    anim->AwakeInit();
    player->ChangeState(PLAYERSTATE::HANDGUN);
    // The aim flag, speed and heading are written directly, so the choice of clip is tested apart
    // from the code that measures movement.
    anim->needToAimFlag = true;
    anim->speed = 3.f;
    anim->localVelocityAngle = 0.f;
    anim->onFrame();
    // Stops the test before the pointer is dereferenced.
    ASSERT_NE(anim->bestAnimation, nullptr);
    EXPECT_EQ(anim->bestAnimation->clip, "gunFwd");
    // A heading of 47 is 47 degrees from gunFwd and 43 from gunRight, yet the current gunFwd is
    // kept. At 50 the gap is 50 against 40, and gunRight takes over.
    for (auto [heading, want] : {std::pair{47.f, "gunFwd"}, {50.f, "gunRight"}}) {
        SCOPED_TRACE(heading);
        // Both headings start from gunFwd as the current clip; otherwise the second case would
        // depend on the first.
        anim->bestAnimation = &anim->moveAnimations[0];
        anim->localVelocityAngle = heading;
        anim->onFrame();
        EXPECT_EQ(anim->bestAnimation->clip, want);
    }
    // Standing still has no direction, so the directional clip is dropped and the idle aim pose
    // comes in.
    anim->speed = 0.f;
    anim->onFrame();
    EXPECT_EQ(anim->bestAnimation, nullptr);
    EXPECT_TRUE(fadingIn("handGunIdle"));
}

TEST_F(AnimationTest, TheAimPoseFadesOutInAThirdOfASecond) {
    giveGun(false);
    anim->AwakeInit();
    player->ChangeState(PLAYERSTATE::HANDGUN);
    anim->OnChangeAimState(true);
    // Forces the pose to full weight, so the fade below starts from a known value.
    st("handGunIdle")->setEnabled(true);
    st("handGunIdle")->setWeight(1.f);
    anim->OnChangeAimState(false);
    EXPECT_FALSE(anim->needToAimFlag);
    // A steady fade over a third of a second leaves about 1 - 0.16 * 3 = 0.52 here, inside the two
    // bounds. After 0.36 s in total it must be finished.
    advance(0.16f);
    EXPECT_GT(st("handGunIdle")->weight(), 0.3f);
    EXPECT_LT(st("handGunIdle")->weight(), 0.6f);
    advance(0.2f);
    EXPECT_FLOAT_EQ(st("handGunIdle")->weight(), 0.f);
    EXPECT_FALSE(anim->fadeOutAimAnimaFlag);
    EXPECT_FALSE(st("handGunIdle")->enabled());
}

TEST_F(AnimationTest, VehicleClipsStartTheEngineAndTheExitEndsPastEightTenths) {
    engine->addModule(std::make_unique<eng::Audio>());
    GlobalInf::soundFlag = true;
    eng::Node* root = world().create("Audio");
    auto* ac = root->add<AudioController>();
    const auto voice = [&](const char* name) {
        eng::Voice* v = world().create(name, root)->add<eng::Voice>();
        // Three seconds' worth of samples for one channel, so that a voice, once started, does not
        // run out before it is checked.
        v->setSound(eng::Sound::fromSamples(std::vector<float>(eng::Sound::kRate * 3, 0.1f)));
        return v;
    };
    ac->audioCarLaunch = voice("launch");
    ac->audioEngine = voice("engine");
    anim->AwakeInit();
    auto* car = world().create("Car")->add<VechicleController>();
    car->AICarCtl = car->node()->add<AIsystem_script>();
    player->car = car;
    player->ChangeState(PLAYERSTATE::CAR);
    EXPECT_TRUE(fadingIn("enterCarClip"));
    // The pairs of steps bracket each start: the launch sound begins between 0.48 and 0.52 s after
    // the state change, the engine between 1.28 and 1.32 s, just after the 1.2 s entry clip.
    advance(0.48f);
    EXPECT_FALSE(ac->audioCarLaunch->isPlaying());
    advance(0.04f);
    EXPECT_TRUE(ac->audioCarLaunch->isPlaying());
    advance(0.76f);
    EXPECT_FALSE(ac->audioEngine->isPlaying());
    advance(0.04f);
    EXPECT_TRUE(ac->audioEngine->isPlaying());

    anim->GetOffCarAnimaClipPlay();
    EXPECT_TRUE(anim->getOffCarFlag);
    // The exit clip lasts 1 s, so eight tenths of it falls at 0.8 s: the flag is still set at 0.78
    // and gone by 0.84.
    advance(0.78f);
    EXPECT_TRUE(anim->getOffCarFlag);
    advance(0.06f);  // seen on the first frame after the clip's time passed 0.8
    EXPECT_FALSE(anim->getOffCarFlag);
}

TEST_F(AnimationTest, AShotInACarPlaysNoHitClip) {
    anim->AwakeInit();
    // Set directly rather than through ChangeState, so no vehicle clip is started and no car is
    // needed.
    player->curState = PLAYERSTATE::CAR;
    anim->OnShotted();
    EXPECT_FALSE(st("beatenRight")->enabled());
    // The motorbike variant plays the hit clip even though the state is still CAR: the choice lies
    // in the method called.
    anim->OnShottedInMotor();
    EXPECT_TRUE(st("beatenRight")->enabled());
}

TEST_F(AnimationTest, AHandedOverHandGunReloadsAsLongAsItsClipPlaysAndHalfASecond) {
    eng::res().setRoots(eng::defaultAssetRoots());  // the shipped gun templates
    GlobalInf::handgunIndex = 0;
    auto info = std::make_shared<GunsInfo>();
    info->gunName = GUNNAME::HANDGUN;
    info->bulletNum = 12;
    info->restBulletNum = 40;
    info->reloadTime = 3.f;
    GlobalInf::handGunInfo = info;
    // At speed 4 the 2 s clip lasts 0.5 s, and the added half second makes a reload of 1 s in
    // place of the record's 3.
    st("handGunReload")->setSpeed(4.f);  // the 2-s clip as it plays now
    player->EnableHandGun();
    ASSERT_NE(player->gun.get(), nullptr);
    EXPECT_FLOAT_EQ(player->gun->gunInfo.reloadTime, 2.f / 4.f + 0.5f);
    EXPECT_FLOAT_EQ(GlobalInf::handGunInfo->reloadTime, 3.f) << "the shared record keeps its own";
    // Undoes the asset roots set above and drops what was loaded from them, so later tests start
    // without either.
    eng::res().clearCache();
    eng::res().setRoots({});
}

}  // namespace
}  // namespace city::test
