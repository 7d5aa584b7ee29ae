// The on-foot player's per-frame costs: the player's own frame and step (controller, movement and animation
// control, with no clip evaluation), one shot with its ray, tracer and timer, 24 tracers in flight, a ragdoll
// blend frame with its re-rooting ray, and the camera rig's frame.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/physics/Body.h"
#include "engine/physics/BoxShape.h"
#include "engine/physics/CapsuleShape.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Resources.h"
#include "game/ai/AIController.h"
#include "game/foundation/GameContext.h"
#include "game/foundation/GlobalDefine.h"
#include "game/foundation/GlobalInf.h"
#include "game/foundation/MyAnimaQue.h"
#include "game/gameui/MyVexuJoyStick.h"
#include "game/player/BulletPool.h"
#include "game/player/CamRotate.h"
#include "game/player/GunCtl.h"
#include "game/player/HealthController.h"
#include "game/player/MyBullet.h"
#include "game/player/MyPlayerRagdollController.h"
#include "game/player/PlayerAnimationCtl.h"
#include "game/player/PlayerController.h"
#include "game/player/PlayerMovementCtl.h"
#include "game/player/SmoothFollow.h"

namespace {

using namespace city;

// A player on a floor with a hand gun aimed at a person 10 units ahead, a pool of 24 tracers and the rig.
struct Player {
    // The raw pointers below borrow components that live in this engine's world, so none of them
    // may be used once the engine is reset.
    std::unique_ptr<eng::Engine> engine;
    PlayerController* player = nullptr;
    PlayerMovementCtl* move = nullptr;
    PlayerAnimationCtl* anim = nullptr;
    MyVexuJoyStick* stick = nullptr;
    GunCtl* gun = nullptr;
    BulletPool* pool = nullptr;
    AIController* target = nullptr;
    CamRotate* rot = nullptr;
    SmoothFollow* follow = nullptr;
    MyPlayerRagdollController* ragdoll = nullptr;

    Player() {
        eng::Log::setEcho(false);
        // The benchmark library may call one benchmark function several times while it settles the
        // iteration count, and each call builds a new Player. Resetting the static game state here
        // makes every such build start from the same values.
        GlobalInf::resetForTest();
        GlobalDefine::resetForTest();
        engine = std::make_unique<eng::Engine>();
        // Bound before the first node is made, so that game code reaching the engine through the
        // context finds this one.
        GameContext::bind(engine.get());
        eng::res().setRoots(eng::defaultAssetRoots());  // the baked rig
        eng::installPhysics(*engine);
        eng::World& w = engine->world();
        eng::Node* floor = w.create("Floor");
        floor->setLayer(std::string_view("Floor"));
        // The box is 1 unit thick and centred at y = -0.5, so its top lies at -0.5 + 0.5 = 0, the
        // height at which the player and the person stand.
        floor->setPos(eng::vec3(0.f, -0.5f, 0.f));
        floor->add<eng::BoxShape>()->setSize(eng::vec3(200.f, 1.f, 200.f));

        eng::Node* pn = w.create("Player");
        pn->setLayer(std::string_view("Player"));
        auto* health = pn->add<HealthController>();
        health->playerFlag = true;
        player = pn->add<PlayerController>();
        player->healCtl = health;
        pn->add<eng::CapsuleShape>();
        pn->add<eng::Body>()->setMass(70.f);
        move = pn->add<PlayerMovementCtl>();
        stick = w.create("Stick")->add<MyVexuJoyStick>();
        stick->position = eng::vec2(0.7f, 0.7f);
        eng::Node* model = w.create("Model", pn);
        // The model stays inactive while its components are added and linked. The animation
        // control therefore comes alive with its player, queue and model path already set.
        model->setOwnActive(false);
        auto* queue = model->add<MyAnimaQue>();
        anim = model->add<PlayerAnimationCtl>();
        anim->playerCtl = player;
        anim->player = move;
        anim->myAnimaQue = queue;
        anim->model = "Character/Rig";  // bones and clip states, not evaluated: no animation module
        model->setOwnActive(true);
        player->animaCtl = anim;
        move->animaCtl = anim;
        // The controller, movement and animation control hold pointers to one another, and the
        // handlers timed below run on these links. A new fixture has to set both directions of
        // each pair.
        move->playerCtl = player;
        move->joyStick = stick;
        ragdoll = pn->add<MyPlayerRagdollController>();

        eng::Node* bullets = w.create("Bullets");
        // The tracers are made first, each inactive and with its own mesh child, and the pool
        // component is added to their parent afterwards. They are thus already in place when the
        // pool comes alive.
        for (int i = 0; i < 24; ++i) {
            eng::Node* t = w.create("Bullet" + std::to_string(i), bullets);
            t->add<MyBullet>()->bullet = w.create("Mesh", t);
            t->setOwnActive(false);
        }
        pool = bullets->add<BulletPool>();

        eng::Node* g = w.create("Gun");
        gun = g->add<GunCtl>();
        gun->playerGunFlag = true;
        gun->muzzlePos = w.create("Muzzle", g);
        gun->muzzlePos->setPos(eng::vec3(0.f, 1.3f, 0.4f));
        gun->gunInfo.gunName = GUNNAME::HANDGUN;
        // Both counts start at a million, so that a long run of shots does not end with an empty
        // gun.
        gun->gunInfo.bulletNum = gun->gunInfo.curBulletNum = 1000000;
        gun->gunInfo.bulletSpeed = 130.f;
        gun->gunInfo.accuracy = 1.f;
        gun->gunInfo.damage = 20.f;
        // The mask takes in the layers of the person and the floor but not the Player layer, so
        // the shot's ray passes over the shooter's own capsule.
        gun->gunShotLayer = eng::LayerMask::of({"AI", "Floor"});
        player->gun = gun;

        eng::Node* person = w.create("Person");
        person->setLayer(std::string_view("AI"));
        // The muzzle sits at z = 0.4, which leaves 10 - 0.4 = 9.6 units along z to the centre of
        // this target.
        person->setPos(eng::vec3(0.f, 0.f, 10.f));
        person->add<eng::CapsuleShape>();
        target = person->add<AIController>();

        eng::Node* rig = w.create("CameraRig");
        // As with the model, the rig is switched on only after the camera and the pivot know each
        // other, the target and the player.
        rig->setOwnActive(false);
        eng::Node* pivot = w.create("Pivot", rig);
        follow = w.create("MainCamera", rig)->add<SmoothFollow>();
        follow->target = pivot;
        rot = pivot->add<CamRotate>();
        rot->cam = follow;
        rot->target = pivot;
        rot->player = player;
        rig->setOwnActive(true);
        player->cam = pivot;
        move->camTarget = pivot;
        // Two frames of 1/60 s let the new components do their first-frame work before a benchmark
        // starts its clock. The timed loops then call handlers or game methods directly and do not
        // run whole engine frames.
        engine->runFrame(1.0 / 60);
        engine->runFrame(1.0 / 60);
    }
    ~Player() {
        // The context is unbound first, so it never points at a destroyed engine. Whatever runs
        // while the world is torn down therefore finds no engine bound.
        GameContext::bind(nullptr);
        engine.reset();
    }
};

// One iteration is one frame and one step of three components, called by hand in the order frame,
// step, late frame. The physics solver and the rest of the engine's frame are left out of the
// figure.
void BM_PlayerFrameAndStep(benchmark::State& state) {
    Player p;
    p.player->ChangeState(PLAYERSTATE::HANDGUN);
    p.player->fireTarget = p.target;
    p.anim->OnChangeAimState(true);
    for (auto _ : state) {
        p.player->onFrame();
        p.move->onFrame();
        p.anim->onFrame();
        p.move->onStep();
        p.anim->onStep();
        p.anim->onLateFrame();
    }
    state.SetLabel("budget: under 20 us");
}
BENCHMARK(BM_PlayerFrameAndStep)->Unit(benchmark::kMicrosecond);

void BM_OnePlayerShot(benchmark::State& state) {
    Player p;
    p.player->ChangeState(PLAYERSTATE::HANDGUN);
    p.player->fireTarget = p.target;
    // No frame handler runs in this loop to raise the aim flags, so both are set by hand before
    // the first press.
    p.anim->needToAimFlag = true;
    p.anim->aimConditionFlag = true;
    for (auto _ : state) {
        p.player->OnPlayer_ShotBtnPress();
        state.PauseTiming();
        // The shot's after-effects are undone off the clock: the gun is ready again, its count is
        // back to 0 and the delayed OnBulletAttack call is dropped. No engine frame runs here to
        // let that call expire, so without the cancel pending calls would pile up and later shots
        // would not cost the same.
        p.gun->readyToShotFlag = true;
        p.gun->bulletCount = 0;
        p.player->cancelAfter("OnBulletAttack");
        state.ResumeTiming();
    }
    state.SetLabel("budget: under 15 us");
}
BENCHMARK(BM_OnePlayerShot)->Unit(benchmark::kMicrosecond);

void BM_TwentyFourTracersInFlight(benchmark::State& state) {
    Player p;
    eng::Node* far = p.engine->world().create("Far");
    // The point is at the muzzle's height, 1.3, so the flight is level and 400 - 0.4 = 399.6 units
    // long. That keeps the tracers in the air for many iterations.
    far->setPos(eng::vec3(0.f, 1.3f, 400.f));
    const auto launchAll = [&] {
        for (int i = 0; i < 24; ++i) {
            // The ready flag is raised before each shot, so that all 24 leave at once instead of
            // waiting for the gun to recover.
            p.gun->readyToShotFlag = true;
            p.gun->Shot(far->pos());
        }
    };
    launchAll();
    for (auto _ : state) {
        for (const eng::Ref<MyBullet>& b : p.pool->shotedBullet)
            if (MyBullet* t = b.get()) t->onFrame();
        state.PauseTiming();
        // Once fewer than 24 tracers are listed, a whole new round of 24 shots is fired, not just
        // the missing number. The refill is kept off the clock because only the flight is
        // measured.
        if (p.pool->shotedBullet.size() < 24) launchAll();
        state.ResumeTiming();
    }
    state.SetLabel("budget: under 20 us per frame");
}
BENCHMARK(BM_TwentyFourTracersInFlight)->Unit(benchmark::kMicrosecond);

void BM_RagdollBlendFrame(benchmark::State& state) {
    Player p;
    // Switching the ragdoll on and straight off again leaves the controller blending back to
    // animation, the state in which its late frame is timed.
    p.ragdoll->setRagdolled(true);
    p.ragdoll->setRagdolled(false);
    for (auto _ : state) {
        // Always inside the re-rooting window, so every frame casts its ray.
        p.ragdoll->ragdollingEndTime = static_cast<float>(p.engine->time().now());
        // The end time was just set to the present, so the time since the ragdoll ended is 0 on
        // each pass and the blend does not run out, however many iterations are made.
        p.ragdoll->onLateFrame();
    }
    state.SetLabel("budget: under 30 us");
}
BENCHMARK(BM_RagdollBlendFrame)->Unit(benchmark::kMicrosecond);

void BM_CameraRigFrame(benchmark::State& state) {
    Player p;
    for (auto _ : state) {
        // The order matters: the follow camera moves between the two CamRotate handlers, so the
        // late one works on the camera position of this same frame.
        p.rot->onFrame();
        p.follow->onLateFrame();
        p.rot->onLateFrame();
    }
    state.SetLabel("budget: under 5 us");
}
BENCHMARK(BM_CameraRigFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
