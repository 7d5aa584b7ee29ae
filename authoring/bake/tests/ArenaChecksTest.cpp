// The mission arenas as baked pass their checks; a damaged arena, a wave kind without stats and a missing
// target motorbike fail naming the template.
#include <gtest/gtest.h>

#include <unistd.h>

#include "authoring/bake/ArenaBake.h"
#include "authoring/bake/CityValidator.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/scene/JsonFile.h"
#include "engine/scene/Resources.h"
#include "game/ai/AIInfoList.h"

namespace city::bake {
namespace {

// Validates the same world twice: once with the arenas as baked, then with files damaged on disk
// and one stats list emptied. The first run has to pass, otherwise the messages of the second
// would prove nothing about the damage.
TEST(ArenaChecks, TheBakedArenasPassAndDamagedOnesAreNamed) {
    eng::Log::setEcho(false);
    const std::string dir = testing::TempDir() + "arena_checks_" + std::to_string(::getpid());
    ASSERT_EQ(ArenaBake::Main(dir), 0);
    // Hand-written templates with one component each take the place of the vehicle and interface
    // recipes, which this test does not run.
    ASSERT_TRUE(
        eng::writeTextFile(dir + "/templates/RobMotorMode/TargetMotor.json",
                           R"({"format":1,"kind":"template","name":"Bike","nodes":[{"id":1,"name":"Bike",
        "comps":[{"id":2,"type":"VechicleController","f":{"targetMotorFlag":true}}]}]})"));
    std::filesystem::create_directories(dir + "/templates/UI");
    ASSERT_TRUE(eng::writeTextFile(dir + "/templates/UI/robCarUI.json",
                                   R"({"format":1,"kind":"template","name":"O","nodes":[{"id":1,"name":"O",
        "comps":[{"id":2,"type":"RobCarUIRoot"}]}]})"));
    eng::res().setRoots({dir});
    eng::res().clearCache();
    eng::Engine engine;
    auto* stats = engine.world().create("Registry")->add<AIInfoList>();
    // Thirteen kinds with four rows each, left at their default values: the first run passes on
    // the rows being there. Kinds are indexes from 0, while level 4 in the message below is the
    // last of the four rows.
    stats->aiData.resize(13);
    for (auto& k : stats->aiData) k.infoList.resize(4);
    RoadSketch sketch;
    const CityCheckInput in{sketch, engine.world()};
    std::vector<std::string> errors;
    EXPECT_TRUE(CityValidator::Run(in, errors, "arenas")) << (errors.empty() ? "" : errors[0]);

    // Replaces the first match in a template. An ASSERT in here leaves just the lambda, not the
    // test.
    auto damage = [&](const std::string& file, const std::string& from, const std::string& to) {
        std::string text;
        ASSERT_TRUE(eng::readTextFile(dir + "/templates/" + file, text));
        const size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
        ASSERT_TRUE(eng::writeTextFile(dir + "/templates/" + file, text));
    };
    // The old array is moved under a key named unused, so the file stays valid JSON:
    // "firstPointList": [a, b] becomes "firstPointList": [], "unused": [a, b].
    damage("SurvivalMode/SurvivalMode3.json", "\"firstPointList\": [",
           "\"firstPointList\": [], \"unused\": [");
    damage("FightingMode/Fighting2.json", "\"npcGroupList\": [", "\"npcGroupList\": [], \"unused\": [");
    std::filesystem::remove(dir + "/templates/RobMotorMode/TargetMotor.json");
    std::filesystem::remove(dir + "/templates/UI/robCarUI.json");
    stats->aiData[7].infoList.clear();  // the naked machine-gunner: named by survival 4 to 7
    // Without this the second run could be served the undamaged templates from the cache.
    eng::res().clearCache();
    errors.clear();
    EXPECT_FALSE(CityValidator::Run(in, errors, "arenas"));
    std::string all;
    for (const auto& e : errors) all += e + "\n";
    EXPECT_NE(all.find("SurvivalMode/SurvivalMode3.json: SurvivalModeInfo: startPointList has 4 points, "
                       "firstPointList 0"),
              std::string::npos)
        << all;
    EXPECT_NE(all.find("FightingMode/Fighting2.json: FightingModeInfo: no group"), std::string::npos) << all;
    EXPECT_NE(
        all.find(
            "SurvivalMode/SurvivalMode4.json: group 0 wave 4 names kind 7 level 4, which has no stats row"),
        std::string::npos)
        << all;
    EXPECT_NE(all.find("the target motorbike \"RobMotorMode/TargetMotor\" is missing"), std::string::npos)
        << all;
    // The instance pointer, asset roots and cache outlive this test, so they are put back for
    // whatever runs next in the process.
    AIInfoList::instance = nullptr;
    eng::res().setRoots(eng::defaultAssetRoots());
    eng::res().clearCache();
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace city::bake
