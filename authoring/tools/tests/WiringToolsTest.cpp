// The wiring tools on small hand-made trees: the route levels, the map markers and their stars, the bullet
// and NPC pool lists, the screen and word fit, the atlas switch and the model pose of the menu.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "authoring/tools/AddWordFitEdit.h"
#include "authoring/tools/ChangeToMenuSenceAtlas.h"
#include "authoring/tools/EditDrivingLevel.h"
#include "authoring/tools/EditMinimapLabel.h"
#include "authoring/tools/InitBulletPool.h"
#include "authoring/tools/InitPool.h"
#include "authoring/tools/ResetPlayerMeshPos.h"
#include "authoring/tools/TempForInitMapStar.h"
#include "authoring/tools/VexuFitScreenEdit.h"
#include "engine/anim/Clip.h"
#include "engine/anim/ClipState.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/scene/SceneDesc.h"
#include "engine/scene/Template.h"
#include "engine/ui/ScreenAnchor.h"
#include "engine/ui/SizeStretch.h"
#include "engine/ui/SpriteWidget.h"
#include "engine/ui/TextWidget.h"
#include "engine/ui/UiBox.h"
#include "game/ai/AIController.h"
#include "game/gameui/MapLabelStarController.h"
#include "game/gameui/MinimapLightLabelController.h"
#include "game/gameui/MoveUI.h"
#include "game/gameui/VexuColliderFitScreen.h"
#include "game/gameui/VexuFitWord.h"
#include "game/missions/DrivingModeController.h"
#include "game/missions/TaskLabelController.h"
#include "game/player/MyBullet.h"

namespace city::test {
namespace {

// Checks the wiring tools by building a small node tree in code, adding one tool component,
// pointing its fields at the tree and running it. Most steps go through tick, which raises the
// tool's flag, runs one engine frame and expects the flag down again; the star tool's Run and Run2
// are called directly. Results are read from the components the tool filled in and from the engine
// log. The log is shared by the whole process, so SetUp empties it, and a message from an earlier
// test cannot satisfy a later check. The engine is a member, so the nodes of one test are gone
// before the next.
class WiringToolsTest : public ::testing::Test {
  protected:
    // Must stay above w, which is bound to this engine's world when the members are initialised in
    // the order of their declaration.
    eng::Engine engine;
    eng::World& w = engine.world();
    void SetUp() override {
        eng::Log::setEcho(false);
        eng::Log::clear();
        // Set before a test creates its first node, so the tools and the components they wire are
        // added with edit mode already on.
        w.setEditMode(true);
    }
    // Takes the flag by reference, so one helper serves tools whose flag has different names. The
    // flag has to be down after a single frame, which also makes a second tick a new run and not
    // the rest of the first. EXPECT lets the test go on to its own checks when this fails.
    void tick(bool& flag) {
        flag = true;
        engine.runFrames(1);
        EXPECT_FALSE(flag);
    }
    // Children are added in the order of the calls, and the pool test below expects its list in
    // that same order.
    AIController* person(eng::Node* pool, const std::string& name, bool police) {
        auto* ai = w.create(name, pool)->add<AIController>();
        ai->policeFlag = police;
        return ai;
    }
};

// The child without a tracer stands between two that have one, so the list shows that the tool
// reports it and goes on. The NPC pool tool differs here: it stops at such a child.
TEST_F(WiringToolsTest, TheBulletPoolListsItsTracersAndReportsAChildWithout) {
    eng::Node* poolNode = w.create("Bullets");
    auto* pool = poolNode->add<BulletPool>();
    auto* a = w.create("Tracer0", poolNode)->add<MyBullet>();
    w.create("Stray", poolNode);
    auto* b = w.create("Tracer1", poolNode)->add<MyBullet>();
    // Starts from an empty list, so the two entries checked below come from the tool and not from
    // the pool component itself.
    pool->bulletPool.clear();
    auto* tool = w.create("Tools")->add<InitBulletPool>();
    tool->pool = pool;
    tick(tool->flag);
    tick(tool->flag);  // emptied first: a second run lists the same two
    // ASSERT, because the lines below index the list and must not run on a shorter one.
    ASSERT_EQ(pool->bulletPool.size(), 2u);
    EXPECT_EQ(pool->bulletPool[0].get(), a);
    EXPECT_EQ(pool->bulletPool[1].get(), b);
    EXPECT_TRUE(eng::Log::contains("Bullets/Stray has no MyBullet"));
}

// With A, B (police) and C in the pool the list becomes A, C: a police officer is passed over
// without ending the walk. In the second pool D, Props, E gives D alone, because a child that is
// no person at all does end it.
TEST_F(WiringToolsTest, TheNpcPoolListsItsCitizensOnceAndLeavesPoliceOut) {
    eng::Node* poolNode = w.create("NPCPool");
    auto* pool = poolNode->add<NPCPoolController>();
    AIController* a = person(poolNode, "A", false);
    person(poolNode, "B", true);
    AIController* c = person(poolNode, "C", false);
    auto* tool = w.create("Tools")->add<InitPool>();
    tool->npcPool = pool;
    // The second pass finds the list already filled. A tool that appended without emptying would
    // leave four entries there.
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
    // The same tool is pointed at another pool, so the single entry expected below also shows that
    // nothing is carried over from the first one.
    tool->npcPool = second;
    tick(tool->runFlag);
    ASSERT_EQ(second->disableAIList.size(), 1u);
    EXPECT_EQ(second->disableAIList[0].get(), d);
    EXPECT_TRUE(eng::Log::contains("OtherPool/Props has no AIController"));
}

TEST_F(WiringToolsTest, EveryLabelBelowTheRootGetsOneWordFitAndOthersNone) {
    eng::Node* root = w.create("UIRoot");
    eng::Node* panel = w.create("Panel", root);
    // Two levels below the root, so a tool that looked at direct children alone would miss it.
    eng::Node* deep = w.create("Caption", panel);
    deep->add<eng::TextWidget>();
    eng::Node* kept = w.create("Fitted", root);
    kept->add<eng::TextWidget>();
    auto* already = kept->add<VexuFitWord>();
    // A mark on the existing component. Finding the same pointer with the flag still set shows
    // that it was neither replaced nor reset.
    already->initFlag = true;
    auto* tool = w.create("Tools")->add<AddWordFitEdit>();
    tool->root = root;
    tick(tool->runFlag);
    tick(tool->runFlag);
    EXPECT_TRUE(deep->find<VexuFitWord>());
    // The panel lies on the way to a label but has no text of its own, so it gets nothing.
    EXPECT_FALSE(panel->find<VexuFitWord>());
    EXPECT_EQ(kept->find<VexuFitWord>(), already);
    EXPECT_TRUE(already->initFlag);
    int fits = 0;
    deep->visit([&](eng::Node* n) { fits += n->find<VexuFitWord>() ? 1 : 0; });
    EXPECT_EQ(fits, 1);
}

TEST_F(WiringToolsTest, TheAtlasSwitchMovesOnlySpritesOfAnotherAtlas) {
    eng::Node* root = w.create("Menu");
    // The inner create runs first and makes the panel, so this sprite sits two levels below the
    // root and is reached only by a walk through the whole tree.
    auto* other = w.create("Old", w.create("Panel", root))->add<eng::SpriteWidget>();
    other->setAtlas("OldAtlas");
    // No atlas is set here, so this sprite enters the run with the one a new widget has.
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
    // The height is 0.9 at 0 s and 0.5 at 1 s. The ends differ so that the result tells which
    // moment of the clip was sampled.
    stand->addCurve("Hips", "localPos.y", eng::Curve::linear(0.f, 0.9f, 1.f, 0.5f));
    stand->fitLength();
    player->addClip(stand);
    // A height outside the curve's range: 0.9 after the run can then only come from the clip,
    // while 3 would mean that no pose was applied.
    hips->setLocalPos(eng::vec3(0.f, 3.f, 0.f));
    auto* tool = w.create("Tools")->add<ResetPlayerMeshPos>();
    tool->root = model;
    tick(tool->runFlag);
    EXPECT_NEAR(hips->localPos().y, 0.9f, 1e-5f);
    // ASSERT, since the next two lines use the state through this pointer.
    ASSERT_TRUE(player->state("stand"));
    EXPECT_TRUE(player->state("stand")->enabled());
    EXPECT_EQ(player->state("stand")->time(), 0.f);

    // A model without the clip is reported and left as it is.
    eng::Node* bare = w.create("Bare");
    bare->add<eng::ClipPlayer>();
    tool->root = bare;
    // The flag has to drop in this case too, so a missing clip ends the step but does not leave
    // the tool running frame after frame.
    tick(tool->runFlag);
    EXPECT_TRUE(eng::Log::contains("has no clip \"stand\""));
}

TEST_F(WiringToolsTest, RouteLevelsTakeTheirStartAndCubesInDrivingOrder) {
    eng::Node* root = w.create("Levels");
    // Builds one level with a start and the given number of cubes. For two cubes it makes Cube1 at
    // x = 20 first and then Cube0 at x = 10, so a list in child order would come out as 20, 10 and
    // fail the checks below.
    auto level = [&](const std::string& name, int cubes) {
        eng::Node* l = w.create(name, root);
        eng::Node* start = w.create("Start", l);
        start->setLocalPos(eng::vec3(1, 0, 2));
        start->setLocalEuler(eng::vec3(0, 90, 0));
        // Made in reverse so the order comes from the names, not the children.
        for (int k = cubes - 1; k >= 0; --k)
            w.create("Cube" + std::to_string(k), l)->setLocalPos(eng::vec3(10.f * (k + 1), 0, 0));
        return l;
    };
    level("0", 2);
    level("1", 0);
    auto* mode = w.create("Modes")->add<DrivingModeController>();
    // One entry for each level made above. The tool does not grow this list itself: the later run
    // with three levels and two entries is expected to report the difference.
    mode->drivingLevel.resize(2);
    // A leftover point in the level that has no cubes. The list must end up empty, which shows
    // that the tool replaces old points and does not add to them.
    mode->drivingLevel[1].posList = {eng::vec3(9, 9, 9)};
    auto* tool = w.create("Tools")->add<EditDrivingLevel>();
    tool->root = root;
    tool->drivingModeController = mode;
    tick(tool->runFlag);
    // A reference into the vector. The resize to three entries further down may move the entries,
    // so d0 must not be read after it.
    const DrivingPos& d0 = mode->drivingLevel[0];
    EXPECT_EQ(d0.startPos, eng::vec3(1, 0, 2));
    EXPECT_NEAR(d0.startAngle.y, 90.f, 1e-3f);
    ASSERT_EQ(d0.posList.size(), 2u);
    EXPECT_EQ(d0.posList[0], eng::vec3(10, 0, 0));
    EXPECT_EQ(d0.posList[1], eng::vec3(20, 0, 0));
    EXPECT_TRUE(mode->drivingLevel[1].posList.empty());  // a level of only its start

    // A third level with a cube missing, and too few entries: each ends the step at its level, naming it.
    eng::Node* bad = level("2", 2);
    // The level still has two cubes, but the numbers now have a gap: Cube0 is found and the search
    // for Cube1 fails.
    bad->findChild("Cube1")->setName("Cube7");
    tick(tool->runFlag);
    EXPECT_TRUE(eng::Log::contains("drivingLevel holds 2 levels, Levels has 3"));
    mode->drivingLevel.resize(3);
    // Emptied so that the two points found after the next run must have been written by that run
    // and not left from the first.
    mode->drivingLevel[0].posList.clear();
    tick(tool->runFlag);
    EXPECT_TRUE(eng::Log::contains("Levels/2 has no \"Cube1\""));
    EXPECT_EQ(mode->drivingLevel[0].posList.size(), 2u);  // wired before the fault
    // Cube0 of this level exists, yet no half-filled route is stored once Cube1 is missing.
    EXPECT_TRUE(mode->drivingLevel[2].posList.empty());
}

// The two missions pin down the map rule. A world x and z of -1000 lands at 0 and a world 0 lands
// at 200, which fits (value + 1000) / 5. The heights 3 and 7 are dropped, and both markers stand
// at y = 5. The markers get the mission index as their name, and the second half of the test turns
// that name back into an index.
TEST_F(WiringToolsTest, MarkersGoWhereTheMapRulePutsTheirMissionsAndTakeItsIndex) {
    auto* tasks = w.create("Registry")->add<TaskLabelController>();
    TaskInfo far, centre;
    far.startPos = eng::vec3(-1000, 3, -1000);
    far.taskIndex = 0;
    centre.startPos = eng::vec3(0, 7, 0);
    centre.taskIndex = 1;
    tasks->drivingTaskInfo = {far, centre};
    tasks->survivalTaskInfo = {centre};
    std::string err;
    // A template of a single node with the star component, parsed from text so that the test needs
    // no file on disk.
    auto desc = eng::parseSceneText(
        R"({"format":1,"kind":"template","name":"M","nodes":[{"id":1,"name":"M","comps":[{"id":2,"type":"MapLabelStarController"}]}]})",
        "Marker", err);
    ASSERT_TRUE(desc) << err;
    eng::Template marker("Authoring/Marker/Any", std::move(desc));
    auto* tool = w.create("Tools")->add<EditMinimapLabel>();
    tool->taskLabelController = tasks;
    eng::Node* driving = w.create("DrivingRoot");
    eng::Node* survival = w.create("SurvivalRoot");
    // Driving and survival share one template. The deliver fields stay unset on purpose, which
    // leads to the log line checked below while the other two kinds are still built.
    tool->drivingPreFerb = tool->survivalPreFerb = &marker;
    tool->drivingRoot = driving;
    tool->survivalRoot = survival;
    tick(tool->runFlag);
    // ASSERT, because the next lines reach into the children by number.
    ASSERT_EQ(driving->childCount(), 2);
    EXPECT_EQ(driving->child(0)->localPos(), eng::vec3(0, 5, 0));
    EXPECT_EQ(driving->child(0)->name(), "0");
    EXPECT_EQ(driving->child(1)->localPos(), eng::vec3(200, 5, 200));
    EXPECT_EQ(driving->child(1)->name(), "1");
    ASSERT_EQ(survival->childCount(), 1);
    EXPECT_TRUE(eng::Log::contains("the deliver markers have no template or parent"));

    // The step reads the kind back from the parent's name and the index from the marker's.
    auto* labels = w.create("Minimap")->add<MinimapLightLabelController>();
    eng::Node* other = w.create("OtherRoot");
    eng::Node* stray = w.create("7", other);
    auto* strayMarker = stray->add<MapLabelStarController>();
    // A mode that neither of the known parents stands for, so it shows whether the step wrote a
    // mode under a parent it does not know.
    strayMarker->mode = GAMEMODE::SLOT;
    // The order matters for the checks below: places 0 and 1 are the driving markers, 2 is the
    // survival marker and 3 is the stray one.
    for (eng::Node* n : {driving->child(0), driving->child(1), survival->child(0), stray})
        labels->lightLabel.emplace_back(n);
    auto* stars = w.create("StarTools")->add<TempForInitMapStar>();
    stars->minimapLightLabel = labels;
    // Has to come before the flagged step: it fills lightLabel2 with the star components of the
    // nodes in lightLabel, and the checks after the tick read the results there.
    stars->Run2();
    ASSERT_EQ(labels->lightLabel2.size(), 4u);
    tick(stars->runFlag);
    EXPECT_EQ(labels->lightLabel2[1]->mode, GAMEMODE::DRIVING0);
    EXPECT_EQ(labels->lightLabel2[1]->index, 1);
    EXPECT_EQ(labels->lightLabel2[2]->mode, GAMEMODE::SURVIVAL);
    EXPECT_EQ(strayMarker->mode, GAMEMODE::SLOT);  // an unknown parent keeps the mode
    EXPECT_EQ(strayMarker->index, 7);
    // A marker whose name is not a number ends the step there.
    stray->setName("seven");
    strayMarker->index = 0;
    // The tick still expects the flag down, so a bad name stops the work without leaving the tool
    // switched on.
    tick(stars->runFlag);
    EXPECT_TRUE(eng::Log::contains("the marker's name is not a mission index"));
}

// The name chooses both the list and the slot: star0 goes to stars[0], back1 to starBacks[1] and
// star2 to stars[2]. star12 holds two digits and lands in slot 1.
TEST_F(WiringToolsTest, StarChildrenFillTheirSlotsByTheDigitsInTheirNames) {
    eng::Node* root = w.create("Markers");
    // The inner create runs first, so the marker hangs below DrivingRoot, two levels under the
    // root given to the tool.
    eng::Node* marker = w.create("0", w.create("DrivingRoot", root));
    auto* m = marker->add<MapLabelStarController>();
    eng::Node* star0 = w.create("star0", marker);
    eng::Node* back1 = w.create("back1", marker);
    eng::Node* both = w.create("star12", marker);
    w.create("back", marker);
    eng::Node* star2 = w.create("star2", marker);
    auto* tool = w.create("Tools")->add<TempForInitMapStar>();
    tool->root = root;
    tool->Run();
    ASSERT_EQ(m->stars.size(), 3u);
    // Three slots are expected although a single back has a digit, so a slot without a child is
    // kept as an empty reference and does not shorten the list.
    ASSERT_EQ(m->starBacks.size(), 3u);
    EXPECT_EQ(m->stars[0].get(), star0);
    EXPECT_EQ(m->stars[1].get(), both);  // "1" is tested before "2"
    EXPECT_EQ(m->stars[2].get(), star2);
    EXPECT_EQ(m->starBacks[1].get(), back1);
    EXPECT_FALSE(m->starBacks[0]);  // "back" with no digit is skipped
    EXPECT_FALSE(m->starBacks[2]);
}

// Each node stands for one case. A sprite that is not square gets a stretch, a square one does
// not. An anchor is added unless the node slides with MoveUI. A box that is not square gets the
// collider fit, and a square box gets none.
TEST_F(WiringToolsTest, TheScreenFitAddsOnlyWhatIsMissing) {
    eng::Node* root = w.create("UIRoot");
    eng::Node* wide = w.create("Wide", w.create("Panel", root));
    wide->setLocalPos(eng::vec3(400, -240, 0));
    wide->add<eng::SpriteWidget>()->setSize(200, 100);
    eng::Node* square = w.create("Square", root);
    square->add<eng::SpriteWidget>()->setSize(64, 64);
    eng::Node* sliding = w.create("Sliding", root);
    sliding->add<eng::SpriteWidget>()->setSize(300, 60);
    sliding->add<MoveUI>();
    eng::Node* button = w.create("Button", root);
    button->add<eng::UiBox>()->setSize(eng::vec2(100, 40));
    eng::Node* pad = w.create("Pad", root);
    pad->add<eng::UiBox>()->setSize(eng::vec2(50, 50));
    eng::Node* kept = w.create("Kept", root);
    kept->add<eng::SpriteWidget>()->setSize(120, 30);
    auto* keptStretch = kept->add<eng::SizeStretch>();
    // A size computed from 120 by 30 on an 800 by 480 screen would be 0.15 by 0.0625, so 1 by 1
    // surviving shows that an existing stretch is left alone.
    keptStretch->relativeSize = eng::vec2(1.f, 1.f);
    auto* tool = w.create("Tools")->add<VexuFitScreenEdit>();
    tool->root = root;
    tick(tool->runFlag);
    auto* st = wide->find<eng::SizeStretch>();
    ASSERT_TRUE(st);
    // Share of an 800 by 480 screen: 200 / 800 = 0.25 across and 100 / 480 = 0.208333 down.
    EXPECT_FLOAT_EQ(st->relativeSize.x, 0.25f);
    EXPECT_NEAR(st->relativeSize.y, 0.208333f, 1e-6f);
    EXPECT_EQ(st->style, eng::StretchStyle::Both);
    auto* an = wide->find<eng::ScreenAnchor>();
    ASSERT_TRUE(an);
    // The position is turned into shares in the same way: 400 / 800 = 0.5 and -240 / 480 = -0.5.
    // The panel above was not moved, so it adds nothing.
    EXPECT_EQ(an->relativeOffset, eng::vec2(0.5f, -0.5f));
    EXPECT_FALSE(square->find<eng::SizeStretch>());
    EXPECT_TRUE(square->find<eng::ScreenAnchor>());
    EXPECT_TRUE(sliding->find<eng::SizeStretch>());
    EXPECT_FALSE(sliding->find<eng::ScreenAnchor>());
    EXPECT_TRUE(button->find<VexuColliderFitScreen>());
    EXPECT_FALSE(pad->find<VexuColliderFitScreen>());
    EXPECT_EQ(kept->find<eng::SizeStretch>(), keptStretch);
    EXPECT_EQ(keptStretch->relativeSize, eng::vec2(1.f, 1.f));
    // The two parts are judged separately: having a stretch already does not keep the node from
    // getting its missing anchor.
    EXPECT_TRUE(kept->find<eng::ScreenAnchor>());
}

}  // namespace
}  // namespace city::test
