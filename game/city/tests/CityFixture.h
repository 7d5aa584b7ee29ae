/*
 * Builds a small city world for one test at a time. SetUp starts the engine first, then clears the
 * city's static pointers and installs the recording host; TearDown clears the pointers again
 * before the engine is taken down. In between, a test adds components with make, a player with
 * makePlayer, and a road with its grid and locator with makeStraightRoad, which leaves the road in
 * a member for the test to adjust. Templates are parsed from JSON text and stay owned by the
 * fixture, so references to them hold for the length of the test.
 */
#pragma once
// A city scene in a few lines: the foundation's fresh engine and store, a host that records its calls, and
// the city's scene-unique components cleared between tests.
#include <gtest/gtest.h>

#include "engine/audio/Audio.h"
#include "engine/host/HostBridge.h"
#include "engine/math/Math.h"
#include "engine/scene/SceneDesc.h"
#include "engine/scene/Spawn.h"
#include "engine/scene/Template.h"
#include "game/ai/AICarPoolController.h"
#include "game/ai/AIInfoList.h"
#include "game/city/BlockMapDateNew.h"
#include "game/city/CitySenceController.h"
#include "game/city/Controller.h"
#include "game/city/GameController.h"
#include "game/city/NPCPoolController.h"
#include "game/city/PoliceLevelCtl.h"
#include "game/city/RoadInfoNew.h"
#include "game/city/VirtualMapController.h"
#include "game/city/roadInfoListNew.h"
#include "game/foundation/tests/FoundationFixture.h"
#include "game/gameui/GameStateController.h"
#include "game/gameui/GameUIController.h"
#include "game/gameui/MiniMapController.h"
#include "game/missions/TaskLabelController.h"
#include "game/player/CarManage.h"
#include "game/player/GunInfoList.h"
#include "game/player/HealthController.h"
#include "game/player/PlayerController.h"
#include "game/player/VechicleController.h"

namespace city::test {

// These pointers and counters outlive a test's world, so a value left behind would lead a later
// test to a component of an earlier one. A static instance that is not listed here has to be
// cleared by the test that sets it.
inline void resetCityStatics() {
    Controller::instance = nullptr;
    GameController::instance = nullptr;
    CitySenceController::instance = nullptr;
    NPCPoolController::instance = nullptr;
    AICarPoolController::instance = nullptr;
    PoliceLevelCtl::instance = nullptr;
    PoliceLevelCtl::score = PoliceLevelCtl::level = PoliceLevelCtl::preLevel = 0;
    TaskLabelController::instance = nullptr;
    GameUIController::instance = nullptr;
    GameStateController::instance = nullptr;
    PlayerController::instance = nullptr;
    CarManage::instance = nullptr;
    AIInfoList::instance = nullptr;
    GunInfoList::instance = nullptr;
    roadInfoListNew::instance = nullptr;
    CitySenceController::isOnScreen = nullptr;
}

class CityTest : public FoundationTest {
  protected:
    void SetUp() override {
        FoundationTest::SetUp();
        resetCityStatics();
        eng::HostBridge::install(&host);
        Platform::init();
    }
    void TearDown() override {
        resetCityStatics();
        FoundationTest::TearDown();
    }
    eng::World& world() { return engine->world(); }
    template <class T>
    T* make(const char* name, eng::Node* parent = nullptr) {
        return world().create(name, parent)->add<T>();
    }
    /// The player on foot at the origin, with its health.
    PlayerController* makePlayer() {
        eng::Node* n = world().create("Player");
        auto* h = n->add<HealthController>();
        h->playerFlag = true;
        auto* p = n->add<PlayerController>();
        // Both components sit on one node, and the link is set by hand because no template wires
        // it here.
        p->healCtl = h;
        return p;
    }
    /// A straight two-way road along x at depth z through count points step apart from x0, with the city
    /// grid and a locator (16 spot records) over it.
    VirtualMapController* makeStraightRoad(float x0, float z, float step, int count, bool oneWay = false) {
        eng::Node* roads = world().create("RoadRootNew");
        auto* list = roads->add<roadInfoListNew>();
        auto* map = roads->add<BlockMapDateNew>();
        // The bounds give square blocks of 100: 1600 over 16 columns in x and 1800 over 18 rows in
        // z. A changed bound needs a matching resize.
        map->startX = -800;
        map->startY = -900;
        map->endX = 800;
        map->endY = 900;
        map->blockLine.resize(18);
        for (auto& row : map->blockLine) row.blockLine.resize(16);
        // A second call replaces this pointer, so road names the latest road built.
        road = world().create("RB1", roads)->add<RoadInfoNew>();
        road->arrowRoad = oneWay;
        road->minSideWalkDis = 8.f;
        road->maxSideWalkDis = 10.f;
        // count has to be at least 2: point 0 links to point 1, and the last point to count - 2.
        road->roadPointList.resize(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) {
            RoadPointNew& q = road->roadPointList[static_cast<size_t>(i)];
            q.position = eng::vec3(x0 + step * static_cast<float>(i), 0.f, z);
            q.forward = eng::vec3(1.f, 0.f, 0.f);
            q.right = eng::vec3(0.f, 0.f, -1.f);
            q.roadInfo = road;
        }
        // The same slot of linkPoint and roadDistance describes one neighbour, so both are written
        // together, after they have been sized.
        auto link = [&](RoadPointNew& q, int slot, int j) {
            q.linkPoint[static_cast<size_t>(slot)] = LinkPoint(road, j);
            q.roadDistance[static_cast<size_t>(slot)] =
                eng::distance(q.position, road->roadPointList[static_cast<size_t>(j)].position);
        };
        for (int i = 0; i < count; ++i) {
            RoadPointNew& q = road->roadPointList[static_cast<size_t>(i)];
            const bool end = i == 0 || i == count - 1;
            // End points get 4 slots, with room for links to other roads at a crossing; here slot
            // 0 alone is filled, with the inner neighbour. An inner point holds the previous point
            // in slot 0 and the next in slot 1.
            q.linkPoint.resize(end ? 4 : 2);
            q.roadDistance.assign(end ? 4 : 2, 0.f);
            if (i == 0) {
                link(q, 0, 1);
            } else if (i == count - 1) {
                link(q, 0, count - 2);
            } else {
                link(q, 0, i - 1);
                link(q, 1, i + 1);
            }
            // Points off the grid give no block and are skipped. With a step of 10 about ten
            // points share a block, hence the check that lists the road once per block.
            if (BlockDateNew* b = map->GetBlockDate(q.position)) {
                bool has = false;
                for (auto& r : b->roadList) has = has || r.get() == road;
                if (!has) b->roadList.push_back(road);
            }
        }
        list->roadList.push_back(road);
        auto* vm = world().create("VirtualMap")->add<VirtualMapController>();
        vm->blockMap = map;
        vm->locateNewList.resize(16);
        return vm;
    }
    /// A template held by the test, from the text of a template file.
    eng::Ref<eng::Template> tmpl(const std::string& text) {
        std::string error;
        auto desc = eng::parseSceneText(text, "test template", error);
        // EXPECT records the parse error without leaving the function, so the null return below is
        // still needed.
        EXPECT_TRUE(desc) << error;
        if (!desc) return nullptr;
        // The vector holds pointers, so a Template keeps its address when the vector grows.
        templates.push_back(std::make_unique<eng::Template>("Test/" + desc->name, desc));
        return templates.back().get();
    }
    /// A one-object template carrying the given components (JSON records of the "comps" list).
    eng::Ref<eng::Template> tmplOf(const std::string& name, const std::string& comps) {
        // The object itself takes id 1, so the records in comps need ids from 2 up.
        return tmpl(R"({"format":1,"kind":"template","name":")" + name + R"(","nodes":[{"id":1,"name":")" +
                    name + R"(","comps":[)" + comps + "]}]}");
    }
    /// The source object of a kind pool: a copy of the one-object template, kept inactive under the pool.
    eng::Node* sourceOf(eng::Node* pool, const std::string& name, const std::string& comps) {
        eng::Node* n = eng::spawn(tmplOf(name, comps), pool);
        if (n) n->setOwnActive(false);
        return n;
    }
    std::vector<std::unique_ptr<eng::Template>> templates;
    RoadInfoNew* road = nullptr;
    ScriptedHost host;
};

}  // namespace city::test
