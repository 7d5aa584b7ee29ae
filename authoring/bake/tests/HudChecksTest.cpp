// The checks of the city's HUD tree: each gap in what the HUD indexes is named by object and field.
#include <gtest/gtest.h>

#include "authoring/bake/CityValidator.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/SpriteWidget.h"
#include "engine/ui/TapListener.h"
#include "engine/ui/TextWidget.h"
#include "game/gameui/GameUIController.h"
#include "game/gameui/TaskBoardController.h"

namespace city::bake {
namespace {

// What the HUD indexes must be in its tree: each gap names the object and the field.
TEST(HudChecks, AHudTreeMissingWhatTheHudIndexesIsNamed) {
    eng::Log::setEcho(false);
    eng::Engine engine;
    eng::World& w = engine.world();
    eng::Node* ui = w.create("UIRoot");
    auto* hud = ui->add<GameUIController>();
    hud->policeLevelStar = {w.create("star0", ui), w.create("star1", ui)};
    eng::Node* health = w.create("addHealthBtn", ui);
    health->add<eng::SpriteWidget>();  // a face with no sprite
    hud->addHealthBtn = health->add<eng::TapListener>();
    eng::Node* tool = w.create("addToolKitBtn", ui);
    tool->add<eng::SpriteWidget>()->setSprite("car-tool");
    hud->addToolKitBtn = tool->add<eng::TapListener>();
    auto* board = w.create("TaskBoard", ui)->add<TaskBoardController>();
    board->tweenAlph.resize(3);
    board->tweenScale.resize(2);
    RoadSketch sketch;
    const CityCheckInput in{sketch, w};
    std::vector<std::string> errors;
    EXPECT_FALSE(CityValidator::Run(in, errors, "systems"));
    const std::vector<std::string> want = {
        "UIRoot: GameUIController.policeLevelStar has 2 stars, needs 3",
        "UIRoot: GameUIController.locateLabelList needs at least one label",
        "UIRoot: GameUIController.addHealthBtn has no sprite",
        "UIRoot/TaskBoard: TaskBoardController.tweenAlph has 3 entries and tweenScale 2"};
    ASSERT_EQ(errors.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i)
        EXPECT_NE(errors[i].find(want[i]), std::string::npos) << errors[i];

    hud->policeLevelStar.push_back(w.create("star2", ui));
    hud->locateLabelList = {w.create("locate0", ui)};
    hud->locateDistanceList = {w.create("dist0", ui)->add<eng::TextWidget>()};
    health->find<eng::SpriteWidget>()->setSprite("doctor");
    board->tweenScale.resize(3);
    errors.clear();
    EXPECT_TRUE(CityValidator::Run(in, errors, "systems")) << errors.front();
    GameUIController::instance = nullptr;
}

}  // namespace
}  // namespace city::bake
