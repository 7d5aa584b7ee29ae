// The wiring tools on small hand-made trees: the bullet and NPC pool lists, the word fit, the atlas switch
// and the model pose of the menu.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "authoring/tools/AddWordFitEdit.h"
#include "authoring/tools/ChangeToMenuSenceAtlas.h"
#include "authoring/tools/InitBulletPool.h"
#include "authoring/tools/InitPool.h"
#include "authoring/tools/ResetPlayerMeshPos.h"
#include "engine/anim/Clip.h"
#include "engine/anim/ClipState.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/ui/SpriteWidget.h"
#include "engine/ui/TextWidget.h"
#include "game/ai/AIController.h"
#include "game/gameui/VexuFitWord.h"
#include "game/player/MyBullet.h"

namespace city::test {
namespace {

class WiringToolsTest : public ::testing::Test {
  protected:
    eng::Engine engine;
    eng::World& w = engine.world();
    void SetUp() override {
        eng::Log::setEcho(false);
        eng::Log::clear();
        w.setEditMode(true);
    }
    void tick(bool& flag) {
        flag = true;
        engine.runFrames(1);
        EXPECT_FALSE(flag);
    }
    AIController* person(eng::Node* pool, const std::string& name, bool police) {
        auto* ai = w.create(name, pool)->add<AIController>();
        ai->policeFlag = police;
        return ai;
    }
};

TEST_F(WiringToolsTest, TheBulletPoolListsItsTracersAndReportsAChildWithout) {
    eng::Node* poolNode = w.create("Bullets");
    auto* pool = poolNode->add<BulletPool>();
    auto* a = w.create("Tracer0", poolNode)->add<MyBullet>();
    w.create("Stray", poolNode);
    auto* b = w.create("Tracer1", poolNode)->add<MyBullet>();
    pool->bulletPool.clear();
    auto* tool = w.create("Tools")->add<InitBulletPool>();
    tool->pool = pool;
    tick(tool->flag);
    tick(tool->flag);  // emptied first: a second run lists the same two
    ASSERT_EQ(pool->bulletPool.size(), 2u);
    EXPECT_EQ(pool->bulletPool[0].get(), a);
    EXPECT_EQ(pool->bulletPool[1].get(), b);
    EXPECT_TRUE(eng::Log::contains("Bullets/Stray has no MyBullet"));
}

TEST_F(WiringToolsTest, TheNpcPoolListsItsCitizensOnceAndLeavesPoliceOut) {
    eng::Node* poolNode = w.create("NPCPool");
    auto* pool = poolNode->add<NPCPoolController>();
    AIController* a = person(poolNode, "A", false);
    person(poolNode, "B", true);
    AIController* c = person(poolNode, "C", false);
    auto* tool = w.create("Tools")->add<InitPool>();
    tool->npcPool = pool;
    for (int run = 0; run < 2; ++run) {
        tick(tool->runFlag);
        ASSERT_EQ(pool->disableAIList.size(), 2u) << "run " << run;
        EXPECT_EQ(pool->disableAIList[0].get(), a);
        EXPECT_EQ(pool->disableAIList[1].get(), c);
    }

    // A child without a person ends the list there; those before it stay.
    eng::Node* other = w.create("OtherPool");
    auto* second = other->add<NPCPoolController>();
    AIController* d = person(other, "D", false);
    w.create("Props", other);
    person(other, "E", false);
    tool->npcPool = second;
    tick(tool->runFlag);
    ASSERT_EQ(second->disableAIList.size(), 1u);
    EXPECT_EQ(second->disableAIList[0].get(), d);
    EXPECT_TRUE(eng::Log::contains("OtherPool/Props has no AIController"));
}

TEST_F(WiringToolsTest, EveryLabelBelowTheRootGetsOneWordFitAndOthersNone) {
    eng::Node* root = w.create("UIRoot");
    eng::Node* panel = w.create("Panel", root);
    eng::Node* deep = w.create("Caption", panel);
    deep->add<eng::TextWidget>();
    eng::Node* kept = w.create("Fitted", root);
    kept->add<eng::TextWidget>();
    auto* already = kept->add<VexuFitWord>();
    already->initFlag = true;
    auto* tool = w.create("Tools")->add<AddWordFitEdit>();
    tool->root = root;
    tick(tool->runFlag);
    tick(tool->runFlag);
    EXPECT_TRUE(deep->find<VexuFitWord>());
    EXPECT_FALSE(panel->find<VexuFitWord>());
    EXPECT_EQ(kept->find<VexuFitWord>(), already);
    EXPECT_TRUE(already->initFlag);
    int fits = 0;
    deep->visit([&](eng::Node* n) { fits += n->find<VexuFitWord>() ? 1 : 0; });
    EXPECT_EQ(fits, 1);
}

TEST_F(WiringToolsTest, TheAtlasSwitchMovesOnlySpritesOfAnotherAtlas) {
    eng::Node* root = w.create("Menu");
    auto* other = w.create("Old", w.create("Panel", root))->add<eng::SpriteWidget>();
    other->setAtlas("OldAtlas");
    auto* same = w.create("Same", root)->add<eng::SpriteWidget>();
    auto* tool = w.create("Tools")->add<ChangeToMenuSenceAtlas>();
    tool->objRoot = root;
    tick(tool->runFlag);
    EXPECT_EQ(other->atlasName(), "UIAtlas");
    EXPECT_EQ(same->atlasName(), "UIAtlas");
}

TEST_F(WiringToolsTest, TheMenuModelStandsInTheFirstFrameOfStand) {
    eng::Node* model = w.create("PlayerModel");
    eng::Node* hips = w.create("Hips", model);
    auto* player = model->add<eng::ClipPlayer>();
    auto stand = std::make_shared<eng::Clip>();
    stand->name = "stand";
    stand->addCurve("Hips", "localPos.y", eng::Curve::linear(0.f, 0.9f, 1.f, 0.5f));
    stand->fitLength();
    player->addClip(stand);
    hips->setLocalPos(eng::vec3(0.f, 3.f, 0.f));
    auto* tool = w.create("Tools")->add<ResetPlayerMeshPos>();
    tool->root = model;
    tick(tool->runFlag);
    EXPECT_NEAR(hips->localPos().y, 0.9f, 1e-5f);
    ASSERT_TRUE(player->state("stand"));
    EXPECT_TRUE(player->state("stand")->enabled());
    EXPECT_EQ(player->state("stand")->time(), 0.f);

    // A model without the clip is reported and left as it is.
    eng::Node* bare = w.create("Bare");
    bare->add<eng::ClipPlayer>();
    tool->root = bare;
    tick(tool->runFlag);
    EXPECT_TRUE(eng::Log::contains("has no clip \"stand\""));
}

}  // namespace
}  // namespace city::test
