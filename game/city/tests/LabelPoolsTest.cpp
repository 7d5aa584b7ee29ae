// The map markers that follow persons, the start labels reused across missions and the single effects.
#include "game/city/AttackAILabelPool.h"

#include "engine/render/MeshDraw.h"
#include "engine/render/Shading.h"
#include "game/city/StartLabelPool.h"
#include "game/city/TempObjControllor.h"
#include "game/city/VirtualminiMapController.h"
#include "game/city/tests/CityFixture.h"
#include "game/missions/OnActiveActionCtl.h"

namespace city::test {
namespace {

// The shared setup holds one AttackAILabelPool, which makes its markers from a disc template and
// places them under the Labels node. The other pools are made in the tests that need them.
class LabelPoolsTest : public CityTest {
  protected:
    AttackAILabelPool* markers = nullptr;
    void SetUp() override {
        CityTest::SetUp();
        markers = make<AttackAILabelPool>("AttackMarkers");
        markers->sourceObj = tmplOf("Marker", R"({"id": 2, "type": "MeshDraw", "f": {"mesh": "disc"}})");
        markers->parentRoot = world().create("Labels");
    }
};

TEST_F(LabelPoolsTest, MarkersFollowTheirPersonsOnePerPerson) {
    auto red = eng::Shading::make(eng::ShadingKind::Unlit, eng::Colour(1.f, 0.f, 0.f, 1.f));
    markers->picMat = red.get();
    std::vector<eng::Node*> people;
    for (int i = 0; i < 3; ++i) {
        people.push_back(world().create("P" + std::to_string(i)));
        people.back()->setPos(eng::vec3(10.f * static_cast<float>(i), 0.f, 0.f));
    }
    markers->AddAttackAI(people[0]);
    // The second call for the same person must not add a marker on top of the first.
    markers->AddAttackAI(people[0]);
    EXPECT_EQ(markers->enableList.size(), 1u);
    markers->AddAttackAI(people[1]);
    markers->AddAttackAI(people[2]);
    // Of three markers, the one for people[1] moves to disableList, leaving two in use and one
    // spare. The stranger has no marker, so removing it changes neither list. The remaining
    // markers keep their order, people[0] then people[2], which the index checks below depend on.
    markers->RemoveAttackAI(people[1]);
    markers->RemoveAttackAI(world().create("Stranger"));
    ASSERT_EQ(markers->enableList.size(), 2u);
    EXPECT_EQ(markers->disableList.size(), 1u);
    // Markers follow their persons during the frame update, so a frame has to pass before
    // positions are compared.
    engine->runFrames(1);
    EXPECT_EQ(markers->enableList[0]->localPos(), markers->ChangToMapLocalPos(people[0]->pos()));
    EXPECT_EQ(markers->enableList[1]->localPos(), markers->ChangToMapLocalPos(people[2]->pos()));
    // New markers sit under the map's labels and share the pool's material.
    for (const auto& m : markers->enableList) {
        EXPECT_EQ(m->parent(), markers->parentRoot.get());
        EXPECT_EQ(m->find<eng::MeshDraw>()->shading.get(), red.get());
    }
}

TEST_F(LabelPoolsTest, MapPositionFromTheLocatorCorner) {
    auto* mini = make<VirtualminiMapController>("MiniMap");
    auto* grid = world().create("Grid")->add<BlockMapDateNew>();
    grid->startX = -800;
    grid->startY = -900;
    mini->blockMap = grid;
    // resetCityStatics does not clear this pointer, so the test has to null it again at the end.
    // EXPECT carries on after a failure and still reaches that last line; an ASSERT in between
    // could skip it.
    VirtualminiMapController::instance = mini;
    EXPECT_EQ(markers->ChangToMapLocalPos(eng::vec3(0.f)), eng::vec3(200.f, 5.f, 200.f));
    VirtualminiMapController::instance = nullptr;
}

TEST_F(LabelPoolsTest, RecycledLabelCarriesItsNewMission) {
    auto* labels = make<StartLabelPool>("Labels");
    labels->deliverPreferb = tmplOf("DeliverLabel", R"({"id":2,"type":"OnActiveActionCtl"})");
    TaskInfo first;
    first.taskMode = GAMEMODE::DELIVER;
    first.taskIndex = 0;
    first.rewardIndex = 4;
    first.startPos = eng::vec3(10.f, 0.f, 10.f);
    OnActiveActionCtl* a = labels->GetDeliverLabel(first);
    ASSERT_NE(a, nullptr);
    labels->RecycleDeliverLabel(a);
    EXPECT_FALSE(a->node()->isActive());
    // Task index, reward and position all change, so a value left over from the first mission
    // would show. The pool hands back the same label object, which has to be active again after
    // RecycleDeliverLabel switched it off.
    TaskInfo second = first;
    second.taskIndex = 2;
    second.rewardIndex = 7;
    second.startPos = eng::vec3(-50.f, 0.f, 30.f);
    OnActiveActionCtl* b = labels->GetDeliverLabel(second);
    EXPECT_EQ(b, a);
    EXPECT_EQ(b->gameMode, GAMEMODE::DELIVER);
    EXPECT_EQ(b->taskIndex, 2);
    EXPECT_EQ(b->rewardIndex, 7);
    EXPECT_NEAR(eng::distance(b->node()->pos(), second.startPos), 0.f, 1e-4f);
    EXPECT_TRUE(b->node()->isActive());
    EXPECT_EQ(b->node()->parent(), labels->node());
}

TEST_F(LabelPoolsTest, SmokeAndWreckOwnersFollowTheLastGet) {
    auto* fx = make<TempObjControllor>("Effects");
    // One smoke and one wreck serve both cars: the second Get makes c2 the owner in place of c1.
    // RecycleSmoke then switches the smoke off and leaves it under the effects node, ready for
    // another car.
    fx->smoke = world().create("Smoke");
    fx->brokenCar = world().create("Wreck");
    auto* c1 = make<VechicleController>("Car1");
    auto* c2 = make<VechicleController>("Car2");
    fx->GetSmoke(c1);
    fx->GetSmoke(c2);
    EXPECT_EQ(fx->curSmokeCar.get(), c2);
    fx->GetBrokenCar(c1);
    fx->GetBrokenCar(c2);
    EXPECT_EQ(fx->curBrokenCar.get(), c2);
    fx->RecycleSmoke();
    EXPECT_FALSE(fx->smoke->isActive());
    EXPECT_EQ(fx->smoke->parent(), fx->node());
}

}  // namespace
}  // namespace city::test
