// The checks of the map's markers, the level star thresholds and the slot machine: each fault is named by
// object and field, and the shipped values pass.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "authoring/bake/MapChecks.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/scene/Resources.h"
#include "game/city/Controller.h"
#include "game/gameui/MapLabelStarController.h"
#include "game/gameui/MinimapLightLabelController.h"
#include "game/gameui/SlotController.h"

namespace city::bake {
namespace {

// Builds small worlds with deliberate faults and runs the MapChecks functions over them. The
// fixture owns the engine, an empty road sketch and the error list; its helpers add markers and
// slot machines, and a check is then called with the sketch and world. Errors pile up in the
// shared list, so a test that checks twice first proves that the valid setup left it empty.
// expectNamed then compares the whole list, in order, with the faults planted.
struct MapChecksTest : ::testing::Test {
    eng::Engine engine;
    // Bound to the engine's world, so it must stay declared after engine: members are initialised
    // in declaration order.
    eng::World& w = engine.world();
    RoadSketch sketch;
    std::vector<std::string> errors;

    void SetUp() override { eng::Log::setEcho(false); }
    void TearDown() override {
        // These static pointers outlive the fixture's world, so they are cleared before the engine
        // is destroyed and a later test cannot meet a node from this one.
        MinimapLightLabelController::instance = nullptr;
        Controller::instance = nullptr;
    }
    void expectNamed(const std::vector<std::string>& want) {
        // The count is checked first so that the loop cannot index past the end, and an extra
        // error fails the test as surely as a missing one.
        ASSERT_EQ(errors.size(), want.size())
            << (errors.empty() ? "" : errors.front() + " | " + errors.back());
        for (size_t i = 0; i < want.size(); ++i)
            EXPECT_NE(errors[i].find(want[i]), std::string::npos) << errors[i];
    }
    eng::Node* marker(const char* name, eng::Node* parent) {
        eng::Node* n = w.create(name, parent);
        n->add<MapLabelStarController>();
        return n;
    }
    // The speed goes to the middle reel only; the outer two keep the default, so a bad speed must
    // be reported against slotWheel2 alone.
    eng::Node* machine(std::array<int, 9> weights, float speed) {
        eng::Node* m = w.create("SlotMachine");
        auto* s = m->add<SlotController>();
        s->rateNum = weights;
        // Pointers to the three separate fields let one loop fill them.
        eng::Ref<SlotWheel>* reels[] = {&s->slotWheel1, &s->slotWheel2, &s->slotWheel3};
        for (int k = 0; k < 3; ++k) {
            auto* wheel = w.create("Reel" + std::to_string(k), m)->add<SlotWheel>();
            wheel->defaultRotateSpeed = k == 1 ? speed : SlotWheel::kDefaultRotateSpeed;
            *reels[k] = wheel;
        }
        return m;
    }
};

TEST_F(MapChecksTest, MarkersOutsideTheNineRootsOrNotNamedByIndexAreNamed) {
    eng::Node* labels = w.create("Labels");
    labels->add<MinimapLightLabelController>()->lightLabelRoot = labels;
    eng::Node* robCar = w.create("RobCarRoot", labels);
    marker("2", robCar);
    marker("first", robCar);
    marker("0", w.create("ShopRoot", labels));
    // A marker directly under Labels is faulted twice, once as a child that is no mission root and
    // once as a marker outside the roots. ShopRoot and its marker likewise give two errors, while
    // "3" under Elsewhere gives one, so five markers make six errors.
    marker("1", labels);
    marker("3", w.create("Elsewhere"));
    MapChecks::Markers({sketch, w}, errors);
    expectNamed({"Labels/ShopRoot: \"ShopRoot\" is not one of the nine mission roots",
                 "Labels/1: \"1\" is not one of the nine mission roots",
                 "Labels/RobCarRoot/first: a map marker's name must be its mission index",
                 "Labels/ShopRoot/0: a map marker outside the nine mission roots",
                 "Labels/1: a map marker outside the nine mission roots",
                 "Elsewhere/3: a map marker outside the nine mission roots"});
}

TEST_F(MapChecksTest, AMarkerTemplateNeedsItsKindStarsAndCollider) {
    // The process id keeps test processes running at the same time out of each other's directory.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("map_checks_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir / "templates/Authoring/Marker");
    // The stream is a temporary, closed at the end of this statement, so the template is fully
    // written before it is loaded.
    std::ofstream(dir / "templates/Authoring/Marker/RobCar.json")
        << R"({"format": 1, "kind": "template", "name": "RobCar",
      "nodes": [{"id": 1, "name": "RobCar", "layer": "MapUI",
        "comps": [{"id": 2, "type": "MapLabelStarController",
                   "f": {"mode": "DRIVING0", "stars": [{"ref": 3}, {"ref": 4}], "starBacks": []}}],
        "children": [{"id": 3, "name": "star0"}, {"id": 4, "name": "star1"}]}]})";
    eng::res().setRoots({dir.string()});
    // Drops anything loaded under the former roots, so the template is read from the new
    // directory.
    eng::res().clearCache();
    MapChecks::MarkerTemplate(w, "Authoring/Marker/RobCar", "RobCarRoot", errors);
    // No such template was written, which gives the load failure, the fifth error after the four
    // for RobCar.
    MapChecks::MarkerTemplate(w, "Authoring/Marker/Fighting", "FightingRoot", errors);
    eng::res().setRoots({});
    std::filesystem::remove_all(dir);
    expectNamed(
        {"template Authoring/Marker/RobCar: MapLabelStarController.mode is not the mode of RobCarRoot",
         "MapLabelStarController.stars needs \"star0\", \"star1\" and \"star2\"",
         "MapLabelStarController.starBacks needs", "the root needs a box collider on the layer MapUI",
         "template Authoring/Marker/Fighting: cannot be loaded"});
}

TEST_F(MapChecksTest, LevelStarsMustBeThirtyALevel) {
    auto* c = w.create("Controller")->add<Controller>();
    c->levelUnlockStarNum = {0, 30, 60, 90};
    MapChecks::LevelStars({sketch, w}, errors);
    EXPECT_TRUE(errors.empty());
    // Entry 2 should be 2 x 30 = 60. Entry 3 is still 90 and passes, so each entry is held to its
    // own index and not to the gap from the one before.
    c->levelUnlockStarNum = {0, 30, 50, 90};
    MapChecks::LevelStars({sketch, w}, errors);
    expectNamed({"Controller: Controller.levelUnlockStarNum[2] is 50, the map shows 60"});
}

TEST_F(MapChecksTest, SlotWeightsAndReelSpeedsAreChecked) {
    machine({300, 700, 1200, 2000, 2500, 3000, 6000, 7000, 8000}, 450.f);
    MapChecks::SlotMachines({sketch, w}, errors);
    EXPECT_TRUE(errors.empty()) << errors.front();
    // The first machine is still in the world and is checked again, yet adds no error. The zero
    // weights pass too; only the negative one is named.
    machine({300, -1, 0, 0, 0, 0, 0, 0, 0}, 720.f);
    MapChecks::SlotMachines({sketch, w}, errors);
    expectNamed({"SlotMachine: SlotController.rateNum[1] is -1",
                 "SlotMachine: SlotController.slotWheel2: SlotWheel.defaultRotateSpeed 720"});
}

}  // namespace
}  // namespace city::bake
