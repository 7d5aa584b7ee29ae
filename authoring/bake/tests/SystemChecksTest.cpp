// The checks of the city's per-level tables: short arrays are named by object, component and field.
#include <gtest/gtest.h>

#include <unistd.h>

#include "authoring/bake/CityValidator.h"
#include "authoring/bake/NpcBake.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/scene/JsonFile.h"
#include "engine/scene/Resources.h"
#include "engine/ui/SpriteWidget.h"
#include "engine/ui/TapListener.h"
#include "engine/ui/TextWidget.h"
#include "game/ai/AIInfoList.h"
#include "game/city/CitySenceController.h"
#include "game/city/Controller.h"
#include "game/city/NPCPoolController.h"
#include "game/city/PoliceLevelCtl.h"
#include "game/foundation/NPCGenerateInfoList.h"
#include "game/gameui/GameUIController.h"
#include "game/gameui/TaskBoardController.h"

namespace city::bake {
namespace {

TEST(SystemChecks, ShortLevelArraysAreNamed) {
    eng::Log::setEcho(false);
    eng::Engine engine;
    eng::Node* sys = engine.world().create("Systems");
    auto* wanted = engine.world().create("Wanted", sys)->add<PoliceLevelCtl>();
    wanted->levelScorce = {0, 10, 30};
    wanted->policeCarNum = wanted->policeNum = wanted->policeLevel = wanted->reduceScorce = {0, 1, 2, 3, 3};
    wanted->police1Rate = wanted->police2HGRate = {100, 80, 60, 40};
    wanted->safeDis = {0, 400, 400, 900};
    auto* pool = engine.world().create("NPCPool", sys)->add<NPCPoolController>();
    pool->normalAIHealthVal = {40, 50, 60, 70};
    pool->normalAIFallingMoney = {5, 8, 12};
    RoadSketch sketch;
    const CityCheckInput in{sketch, engine.world()};
    std::vector<std::string> errors;
    EXPECT_FALSE(CityValidator::Run(in, errors, "systems"));
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("Systems/Wanted: PoliceLevelCtl.levelScorce has 3 entries"), std::string::npos);
    EXPECT_NE(errors[1].find("NPCPoolController.normalAIFallingMoney has 3 entries"), std::string::npos);
    pool->normalAIFallingMoney.push_back(15);
    wanted->levelScorce.push_back(60);
    errors.clear();
    EXPECT_TRUE(CityValidator::Run(in, errors, "systems"));
    PoliceLevelCtl::instance = nullptr;
    NPCPoolController::instance = nullptr;
}

// What the HUD indexes must be in its tree: each gap names the object and the field.
TEST(SystemChecks, AHudTreeMissingWhatTheHudIndexesIsNamed) {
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

TEST(SystemChecks, EveryKindOfEverySpawnProfileCanBeRolled) {
    eng::Log::setEcho(false);
    eng::Engine engine;
    auto* list = engine.world().create("Registry")->add<NPCGenerateInfoList>();
    NPCGenerateInfo good;
    good.aiInfo.resize(3);
    good.rate = {12, 20, 24};
    good.sumAttackAIRate = 24;
    NPCGenerateInfo shadowed = good;
    shadowed.rate = {20, 12, 24};  // the second kind sits under the first's band
    NPCGenerateInfo short_ = good;
    short_.rate = {12, 20};
    list->infoList = {NPCGenerateInfo{}, good, shadowed, short_};
    RoadSketch sketch;
    const CityCheckInput in{sketch, engine.world()};
    std::vector<std::string> errors;
    EXPECT_FALSE(CityValidator::Run(in, errors, "systems"));
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("infoList[2].rate[1] = 12"), std::string::npos);
    EXPECT_NE(errors[1].find("infoList[3]: 2 rates for 3 kinds"), std::string::npos);
    NPCGenerateInfoList::instance = nullptr;
}

// A person template short of punched clips, and a ragdoll whose children leave the model's order, fail
// naming the file and the field; the templates as baked pass.
TEST(SystemChecks, PersonTemplatesNeedTheirClipsBonesAndARagdollInTheirModelsOrder) {
    eng::Log::setEcho(false);
    const std::string dir = testing::TempDir() + "npc_checks_" + std::to_string(::getpid());
    ASSERT_EQ(NpcBake::Main(dir), 0);
    auto damage = [&](const std::string& file, const std::string& from, const std::string& to) {
        std::string text;
        ASSERT_TRUE(eng::readTextFile(dir + "/templates/" + file, text));
        const size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
        ASSERT_TRUE(eng::writeTextFile(dir + "/templates/" + file, text));
    };
    damage("NPC/NormalWomen.json", "\"punched0\",", "");
    damage("NPCRagdoll/Police1.json", "\"name\": \"ThighL\"", "\"name\": \"LegL\"");
    eng::res().setRoots({dir});
    eng::res().clearCache();
    eng::Engine engine;
    auto* pool = engine.world().create("NPCPool")->add<NPCPoolController>();
    pool->normalWhitePreferb = eng::res().tmpl("NPC/NormalWhite");
    pool->normalWomenPreferb = eng::res().tmpl("NPC/NormalWomen");
    pool->police1Preferb = eng::res().tmpl("NPC/Police1");
    pool->normalAIHealthVal = {40, 50, 60, 70};
    pool->normalAIFallingMoney = {5, 8, 12, 15};
    auto* stats = engine.world().create("Registry")->add<AIInfoList>();
    stats->aiData.resize(13);
    for (auto& k : stats->aiData) k.infoList.resize(4);
    stats->aiData[5].infoList.resize(3);
    RoadSketch sketch;
    const CityCheckInput in{sketch, engine.world()};
    std::vector<std::string> errors;
    EXPECT_FALSE(CityValidator::Run(in, errors, "systems"));
    std::string all;
    for (const auto& e : errors) all += e + "\n";
    EXPECT_NE(all.find("templates/NPC/NormalWomen.json: AIController.punchedState.animaClip holds 2 clips"),
              std::string::npos)
        << all;
    EXPECT_NE(all.find("templates/NPCRagdoll/Police1.json: the ragdoll of NPC/Police1 does not follow"),
              std::string::npos)
        << all;
    EXPECT_NE(all.find("AIInfoList.aiData[5].infoList holds 3 levels"), std::string::npos) << all;
    EXPECT_EQ(all.find("NormalWhite"), std::string::npos) << "the baked template passes";
    EXPECT_EQ(errors.size(), 3u) << all;
    NPCPoolController::instance = nullptr;
    AIInfoList::instance = nullptr;
    eng::res().setRoots(eng::defaultAssetRoots());
    eng::res().clearCache();
}

}  // namespace
}  // namespace city::bake
