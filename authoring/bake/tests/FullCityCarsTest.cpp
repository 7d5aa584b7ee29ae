// The car-robbery tutorial's two cars on the full city's road 203: placed by the car pool's forced placement
// from the tutorial's own places, with the shipped traffic templates, and driven by their drivers.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <memory>
#include <string>

#include "authoring/bake/RoadBake.h"
#include "engine/core/Log.h"
#include "engine/scene/Resources.h"
#include "engine/scene/SceneDesc.h"
#include "engine/scene/SceneIo.h"
#include "game/ai/tests/TrafficFixture.h"
#include "game/city/VirtualMapController.h"
#include "game/city/roadInfoListNew.h"

namespace city::test {
namespace {

class FullCityCars : public TrafficTest {
  protected:
    // The full city's network, baked once per process and kept as scene text.
    static inline std::string network, setupError;

    static void SetUpTestSuite() {
        eng::Log::setEcho(false);
        bake::RoadBake b;
        const std::string out = testing::TempDir() + "/full-city-cars-" + std::to_string(::getpid());
        if (!b.Load(std::string(CITY_CITY_DIR) + "/full.sketch") || !b.Import(out) || !b.Run()) {
            setupError = b.errors().empty() ? "the bake failed" : b.errors().front();
            return;
        }
        eng::WriteOptions o;
        o.name = "FullCity";
        network = eng::writeObjectsText({b.systems(), b.world()}, o);
    }

    void SetUp() override {
        TrafficTest::SetUp();
        ASSERT_TRUE(setupError.empty()) << setupError;
        std::string err;
        auto desc = eng::parseSceneText(network, "full city", err);
        ASSERT_TRUE(desc) << err;
        for (eng::Node* n : eng::buildDesc(world(), *desc, eng::BuildOptions{})) {
            if (!roads) roads = n->findBelow<roadInfoListNew>(true);
            if (!locator) locator = n->findBelow<VirtualMapController>(true);
        }
        ASSERT_TRUE(roads && locator);
        eng::res().setRoots({CITY_BAKED, CITY_ASSETS});
        eng::res().clearCache();
        cars = pool();
        for (const char* k : {"Car0", "Car1", "Car2", "Car3", "Car4", "Motor5", "Motor6", "Motor7"}) {
            cars->aiCarPreferb.push_back(eng::res().tmpl(std::string("Traffic/") + k));
            ASSERT_TRUE(cars->aiCarPreferb.back()) << k;
        }
        // The ground under the street and the roads it joins.
        box("Ground", eng::vec3(-560.f, -0.5f, -254.f), "Floor", eng::vec3(400.f, 1.f, 60.f));
        light(true, true, true);
    }

    roadInfoListNew* roads = nullptr;
    VirtualMapController* locator = nullptr;
    AICarPoolController* cars = nullptr;
};

TEST_F(FullCityCars, TheTutorialCarsStandInLaneZeroOfRoad203AndDriveOnAlongIt) {
    RoadInfoNew* street = roads->RoadAt(203);
    ASSERT_TRUE(street);
    ASSERT_EQ(street->node()->name(), "RobCarStreet");
    const struct {
        int kind;
        eng::vec3 from, stand;
    } placed[] = {{0, {-515.f, 0.f, -254.3f}, {-515.f, 0.f, -252.55f}},
                  {3, {-530.f, 0.f, -254.3f}, {-530.f, 0.f, -252.55f}}};
    for (const auto& c : placed) cars->ForceGetRightCar(c.from, pt(street, 2), pt(street, 3), 0, c.kind);
    ASSERT_EQ(cars->enableList.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        AIsystem_script* car = cars->enableList[i].get();
        SCOPED_TRACE("kind " + std::to_string(placed[i].kind));
        EXPECT_EQ(car->CARINDEX, placed[i].kind);
        const eng::vec3 p = car->node()->pos();
        EXPECT_NEAR(p.x, placed[i].stand.x, 1e-3f);
        EXPECT_NEAR(p.z, placed[i].stand.z, 1e-3f);
        EXPECT_NEAR(eng::dot(car->node()->fwd(), eng::vec3(-1.f, 0.f, 0.f)), 1.f, 1e-4f);
        EXPECT_EQ(car->offsetindex, 0);
    }
    // The roads a car may be on after five seconds: the street, or one its ends join.
    std::vector<const RoadInfoNew*> allowed = {street};
    for (RoadPointNew* e : {street->First(), street->Last()})
        if (RoadPointNew* q = e->GetLinkPoint(1)) allowed.push_back(q->roadInfo.get());
    advance(5.f);
    for (size_t i = 0; i < 2; ++i) {
        AIsystem_script* car = cars->enableList[i].get();
        SCOPED_TRACE("kind " + std::to_string(placed[i].kind));
        const eng::vec3 p = car->node()->pos();
        ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
        EXPECT_LT(p.x, placed[i].stand.x - 5.f) << "it drove on toward -x";
        EXPECT_GT(car->node()->up().y, 0.9f) << "upright";
        locator->GetPlayerLocation(p);
        ASSERT_FALSE(locator->crossFlag) << "off every road at " << p.x << ", " << p.z;
        const RoadInfoNew* on = locator->point1->roadInfo.get();
        EXPECT_NE(std::find(allowed.begin(), allowed.end(), on), allowed.end())
            << "on road " << on->node()->name() << " at " << p.x << ", " << p.z;
        // Still in its lane: beside the street's line by the lane offset, give or take a little.
        EXPECT_NEAR(p.z, -252.55f, 1.5f);
    }
}

}  // namespace
}  // namespace city::test
