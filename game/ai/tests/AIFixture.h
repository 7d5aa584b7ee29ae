#pragma once
// Persons on foot in a few lines: the player's fixture (physics, guns), a player at the origin with its aim
// point, and NPCs built like the shipped templates: a model with a clip player holding short clips, the
// bones the states mix on, a motor, a health and a capsule-like box on "AI".
#include <memory>
#include <string>

#include "engine/anim/Animation.h"
#include "engine/anim/Clip.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/anim/ClipState.h"
#include "engine/physics/BoxShape.h"
#include "game/ai/AIController.h"
#include "game/ai/AIMovementMotor.h"
#include "game/city/AttackAILabelPool.h"
#include "game/city/FallingObjPool.h"
#include "game/city/GunPool.h"
#include "game/city/GunPoolList.h"
#include "game/city/MaterialPool.h"
#include "game/city/RagDollPool.h"
#include "game/player/tests/PlayerFixture.h"

namespace city::test {

class AITest : public PlayerTest {
  protected:
    void SetUp() override {
        PlayerTest::SetUp();
        if (!engine->get<eng::Animation>()) engine->addModule(std::make_unique<eng::Animation>());
        clearAiStatics();
        player = makePlayer();
        aim = world().create("FiredTarget", player->node());
        aim->setLocalPos(eng::vec3(0.f, 1.3f, 0.f));
        player->firedTarget = aim;
    }
    void TearDown() override {
        clearAiStatics();
        PlayerTest::TearDown();
    }
    static void clearAiStatics() {
        GunPoolList::instance = nullptr;
        RagDollPool::instance = nullptr;
        AttackAILabelPool::instance = nullptr;
        FallingObjPool::instance = nullptr;
        MaterialPool::instance = nullptr;
    }
    /// A clip with no channels: only its length and wrap matter to the states.
    static std::shared_ptr<eng::Clip> clip(const std::string& name, float length,
                                           eng::ClipWrap wrap = eng::ClipWrap::Once) {
        auto c = std::make_shared<eng::Clip>();
        c->name = name;
        c->length = length;
        c->wrap = wrap;
        return c;
    }
    /// A person at pos facing fwd, configured by setup before its creation runs.
    template <class F>
    AIController* npc(eng::vec3 pos, eng::vec3 fwd, F&& setup) {
        eng::Node* n = world().create("Person");
        n->setOwnActive(false);
        n->setPos(pos);
        // Facing +z stays the exact identity, so cone-edge cases are exact.
        if (fwd != eng::vec3(0.f, 0.f, 1.f)) n->setFwd(fwd);
        n->setLayer(std::string_view("AI"));
        auto* h = n->add<HealthController>();
        h->maxHealthVal = h->healthVal = 100.f;
        auto* motor = n->add<AIMovementMotor>();
        auto* ai = n->add<AIController>();
        ai->moveMotor = motor;
        ai->healthCtl = h;
        eng::Node* model = world().create("Model", n);
        auto* clips = model->add<eng::ClipPlayer>();
        for (const char* c :
             {"idle", "walk", "run", "afraid", "punchL", "punchR", "fight", "fightPunchL", "fightPunchR",
              "boxWalk", "boxRun", "hgAim", "hgShot", "hgReload", "mgAim", "mgShot", "mgReload", "runaway"})
            clips->addClip(clip(c, 1.f, eng::ClipWrap::Loop));
        for (const char* c :
             {"punched0", "punched1", "punched2", "shotted0", "shotted1", "die0", "die1", "dodgeLeft0",
              "dodgeLeft1", "dodgeRight0", "dodgeRight1", "fightPunchL", "fightPunchR"})
            clips->addClip(clip(c, 0.5f));
        ai->anima = clips;
        ai->waist = world().create("Waist", model);
        ai->neck = world().create("Neck", ai->waist.get());
        ai->rootBone = world().create("Hips", model);
        ai->fireTarget = world().create("FireTarget", n);
        ai->fireTarget->setLocalPos(eng::vec3(0.f, 1.3f, 0.f));
        ai->idleState.animaClip = {"idle"};
        ai->walkState.animaClip = {"walk"};
        ai->runState.animaClip = {"run"};
        ai->afraidState.animaClip = {"afraid"};
        ai->punchedState.animaClip = {"punched0", "punched1", "punched2"};
        ai->shottedState.animaClip = {"shotted0", "shotted1"};
        ai->dieState.animaClip = {"die0", "die1"};
        ai->punchLeftState.animaClip = {"punchL"};
        ai->punchRightState.animaClip = {"punchR"};
        ai->fightReadyState.animaClip = {"fight"};
        ai->fightReadyState.leftPunchClip = "fightPunchL";
        ai->fightReadyState.rightPunchClip = "fightPunchR";
        ai->fightReadyState.boxingWalkClip = "boxWalk";
        ai->fightReadyState.boxingRunClip = "boxRun";
        ai->handGunState.animaClip = {"hgAim"};
        ai->handGunState.handGunShotClip = "hgShot";
        ai->handGunState.handGunReloadClip = "hgReload";
        ai->handGunState.handGunParent = world().create("HandR", model);
        ai->machineGunState.animaClip = {"mgAim"};
        ai->machineGunState.machineGunShotClip = "mgShot";
        ai->machineGunState.machineGunReloadClip = "mgReload";
        ai->machineGunState.machineGunParent = ai->handGunState.handGunParent;
        ai->dodgeState.dodgeLeft = {"dodgeLeft0", "dodgeLeft1"};
        ai->dodgeState.dodgeRight = {"dodgeRight0", "dodgeRight1"};
        ai->runawayState.animaClip = {"runaway"};
        ai->intervalTime = 1.f;
        ai->player = player;
        setup(*ai);
        n->setOwnActive(true);
        return ai;
    }
    AIController* npc(eng::vec3 pos, eng::vec3 fwd = eng::vec3(0.f, 0.f, -1.f)) {
        return npc(pos, fwd, [](AIController&) {});
    }
    /// The NPC pool with the free-roam recycle radius (80 units).
    NPCPoolController* makeNpcPool() {
        auto* p = make<NPCPoolController>("NPCPool");
        p->NPCRecycleDIstance = 6400.f;
        return p;
    }
    /// Gun pools whose guns are copies of a small NPC gun template.
    GunPoolList* makeGunPools() {
        auto gunT = tmpl(R"({"format":1,"kind":"template","name":"NpcGun","nodes":[{"id":1,"name":"NpcGun",
            "comps":[{"id":2,"type":"GunCtl","f":{"muzzlePos":{"ref":3},"muzzleFlash":{"ref":4},
              "gunInfo":{"bulletNum":10,"reloadTime":1},"gunShotLayer":["Player","AI","PlayerCar","BUILDING"]}}],
            "children":[{"id":3,"name":"Muzzle"},{"id":4,"name":"Flash","active":false}]}]})");
        auto* list = make<GunPoolList>("GunPools");
        for (auto* ref : {&list->handGunPool, &list->machineGunPool}) {
            auto* pool = make<GunPool>("GunPool", list->node());
            pool->souce = gunT;
            *ref = pool;
        }
        return list;
    }
    /// Puts the person in the pool's list of persons out.
    void putOut(NPCPoolController* pool, AIController* ai) { pool->enableAIList.push_back(ai); }
    eng::ClipState* clipState(AIController* ai, const std::string& name) { return ai->anima->state(name); }
    /// A player the NPC guns can hit: a box on "Player" and a tracer pool.
    void shootablePlayer() {
        player->node()->setLayer(std::string_view("Player"));
        eng::Node* body = world().create("Body", player->node());
        body->setLayer(std::string_view("Player"));
        body->setLocalPos(eng::vec3(0.f, 0.9f, 0.f));
        body->add<eng::BoxShape>()->setSize(eng::vec3(0.6f, 1.8f, 0.6f));
        makePool(8);
    }
    /// Frames until the person has run n state checks from now (checks run every second frame).
    void checks(int n) { advance(0.04f * static_cast<float>(n)); }
    AISTATE state(const AIController* ai) const { return ai->curState->stateName; }

    PlayerController* player = nullptr;
    eng::Node* aim = nullptr;
};

}  // namespace city::test
