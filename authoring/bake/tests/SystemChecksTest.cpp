// The checks of the city's per-level tables: short arrays are named by object, component and field.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>

#include "authoring/bake/CityValidator.h"
#include "authoring/bake/MissionChecks.h"
#include "authoring/bake/NpcBake.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/ShadingAsset.h"
#include "engine/scene/JsonFile.h"
#include "engine/scene/Resources.h"
#include "engine/scene/SceneDesc.h"
#include "engine/scene/Template.h"
#include "game/ai/AICarPoolController.h"
#include "game/ai/AIInfoList.h"
#include "game/city/CitySenceController.h"
#include "game/city/Controller.h"
#include "game/city/MaterialPool.h"
#include "game/city/NPCPoolController.h"
#include "game/city/PoliceLevelCtl.h"
#include "game/foundation/NPCGenerateInfoList.h"
#include "game/foundation/TaskRewardInfoList.h"
#include "game/missions/DrivingModeController.h"
#include "game/missions/TaskLabelController.h"

namespace city::bake {
namespace {

// The level arrays checked here need at least four entries. levelScorce and normalAIFallingMoney
// get three, and adding a fourth to each is all it takes for the second run to pass.
TEST(SystemChecks, ShortLevelArraysAreNamed) {
    eng::Log::setEcho(false);
    eng::Engine engine;
    eng::Node* sys = engine.world().create("Systems");
    auto* wanted = engine.world().create("Wanted", sys)->add<PoliceLevelCtl>();
    wanted->levelScorce = {0, 10, 30};
    // A chained assignment: reduceScorce takes the list and the others copy it from right to left,
    // so all four hold the same five values. They raise no error in either run.
    wanted->policeCarNum = wanted->policeNum = wanted->policeLevel = wanted->reduceScorce = {0, 1, 2, 3, 3};
    wanted->police1Rate = wanted->police2HGRate = {100, 80, 60, 40};
    wanted->safeDis = {0, 400, 400, 900};
    auto* pool = engine.world().create("NPCPool", sys)->add<NPCPoolController>();
    pool->normalAIHealthVal = {40, 50, 60, 70};
    pool->normalAIFallingMoney = {5, 8, 12};
    RoadSketch sketch;
    // Built once and used for both runs. The second run sees the entries pushed through pool and
    // wanted because the input refers to the live world. The empty sketch is enough, since that
    // run passes with it.
    const CityCheckInput in{sketch, engine.world()};
    std::vector<std::string> errors;
    EXPECT_FALSE(CityValidator::Run(in, errors, "systems"));
    // The exact count matters as much as the texts: it shows that the arrays of sufficient length
    // are not reported.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("Systems/Wanted: PoliceLevelCtl.levelScorce has 3 entries"), std::string::npos);
    EXPECT_NE(errors[1].find("NPCPoolController.normalAIFallingMoney has 3 entries"), std::string::npos);
    pool->normalAIFallingMoney.push_back(15);
    wanted->levelScorce.push_back(60);
    errors.clear();
    EXPECT_TRUE(CityValidator::Run(in, errors, "systems"));
    // These statics outlive the local engine. Clearing them keeps a later test from finding a
    // pointer to a destroyed component.
    PoliceLevelCtl::instance = nullptr;
    NPCPoolController::instance = nullptr;
}

TEST(SystemChecks, EveryKindOfEverySpawnProfileCanBeRolled) {
    eng::Log::setEcho(false);
    eng::Engine engine;
    auto* list = engine.world().create("Registry")->add<NPCGenerateInfoList>();
    NPCGenerateInfo good;
    good.aiInfo.resize(3);
    // Rates are running upper limits, not separate shares: 12, 20, 24 gives the three kinds bands
    // 12, 8 and 4 wide. They must rise, and the last equals sumAttackAIRate.
    good.rate = {12, 20, 24};
    good.sumAttackAIRate = 24;
    NPCGenerateInfo shadowed = good;
    shadowed.rate = {20, 12, 24};  // the second kind sits under the first's band
    NPCGenerateInfo short_ = good;
    short_.rate = {12, 20};
    // The position in this list is the index in the messages. Entry 0 is a default profile without
    // kinds and entry 1 is sound; neither may be reported, so the two errors come from entries 2
    // and 3.
    list->infoList = {NPCGenerateInfo{}, good, shadowed, short_};
    RoadSketch sketch;
    const CityCheckInput in{sketch, engine.world()};
    std::vector<std::string> errors;
    EXPECT_FALSE(CityValidator::Run(in, errors, "systems"));
    ASSERT_EQ(errors.size(), 2u);
    // The message points at the entry that fails to rise, rate[1] = 12 after 20, and not at the
    // larger one before it.
    EXPECT_NE(errors[0].find("infoList[2].rate[1] = 12"), std::string::npos);
    EXPECT_NE(errors[1].find("infoList[3]: 2 rates for 3 kinds"), std::string::npos);
    NPCGenerateInfoList::instance = nullptr;
}

// A person template short of punched clips, and a ragdoll whose children leave the model's order, fail
// naming the file and the field; the templates as baked pass.
TEST(SystemChecks, PersonTemplatesNeedTheirClipsBonesAndARagdollInTheirModelsOrder) {
    eng::Log::setEcho(false);
    const std::string dir = testing::TempDir() + "npc_checks_" + std::to_string(::getpid());
    // Going up twice from the scene file drops the file name and its folder, which leaves the
    // asset root.
    const std::string assets = std::filesystem::path(CITY_SCENE).parent_path().parent_path().string();
    // The templates are baked afresh into a folder of this process, so the two edits below are
    // their only faults.
    ASSERT_EQ(NpcBake::Main(dir, assets), 0);
    // Replaces the first occurrence of a text in a baked template. A failed ASSERT inside a lambda
    // leaves only the lambda: the test is marked as failed, but its body goes on.
    auto damage = [&](const std::string& file, const std::string& from, const std::string& to) {
        std::string text;
        ASSERT_TRUE(eng::readTextFile(dir + "/templates/" + file, text));
        const size_t at = text.find(from);
        // If the bake stops writing this text, the test must fail here; otherwise the template
        // would stay whole and the missing error would be hard to explain.
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
        ASSERT_TRUE(eng::writeTextFile(dir + "/templates/" + file, text));
    };
    // Taking out one clip name leaves two, the number the expected message quotes.
    damage("NPC/NormalWomen.json", "\"punched0\",", "");
    // Renaming one bone is enough to break the match between the ragdoll's children and the
    // model's order.
    damage("NPCRagdoll/Police1.json", "\"name\": \"ThighL\"", "\"name\": \"LegL\"");
    // The scratch folder comes first so that its damaged templates are the ones found, with the
    // assets behind it for the rest. The cache is cleared because templates loaded by an earlier
    // test would otherwise be served again.
    eng::res().setRoots({dir, assets});
    eng::res().clearCache();
    eng::Engine engine;
    auto* pool = engine.world().create("NPCPool")->add<NPCPoolController>();
    pool->normalWhitePreferb = eng::res().tmpl("NPC/NormalWhite");
    pool->normalWomenPreferb = eng::res().tmpl("NPC/NormalWomen");
    // Only the person template is set here. The check reaches NPCRagdoll/Police1.json from it, and
    // the message names both.
    pool->police1Preferb = eng::res().tmpl("NPC/Police1");
    pool->normalAIHealthVal = {40, 50, 60, 70};
    pool->normalAIFallingMoney = {5, 8, 12, 15};
    // Every fade-in material but the second women's.
    auto* mats = engine.world().create("MaterialPool")->add<MaterialPool>();
    // The list holds addresses of members, so writing through f sets the fields of the pool. One
    // asset serves all nine, since the check asks that each be set and not that it suit its
    // person.
    for (auto* f : {&mats->normalWhiteAppear, &mats->normalBlackAppear, &mats->normalWomenAppear,
                    &mats->ganstarWhiteAppear, &mats->ganstarBlackAppear, &mats->ganstarNakedAppear,
                    &mats->police1Appear, &mats->police2Appear, &mats->normalWhite2Appear})
        *f = eng::ShadingAsset::get("Mat/NPC/Police1Appear");
    auto* stats = engine.world().create("Registry")->add<AIInfoList>();
    // Thirteen kinds with four levels each are accepted; cutting kind 5 to three levels makes it
    // the single fault of this table.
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
    EXPECT_NE(all.find("MaterialPool: MaterialPool.normalWomen2Appear is not set"), std::string::npos) << all;
    EXPECT_EQ(all.find("NormalWhite"), std::string::npos) << "the baked template passes, its skin too";
    // One error for each planted fault: the clip, the bone, the level and the material. A fifth
    // would mean that a sound template or table was refused.
    EXPECT_EQ(errors.size(), 4u) << all;
    MaterialPool::instance = nullptr;
    NPCPoolController::instance = nullptr;
    AIInfoList::instance = nullptr;
    // The resource store is shared by the whole process. Its roots go back to the defaults and its
    // cache is emptied so that the damaged templates cannot reach later tests.
    eng::res().setRoots(eng::defaultAssetRoots());
    eng::res().clearCache();
}

}  // namespace
}  // namespace city::bake

namespace city::bake {
namespace {

// The car pool's templates: an empty slot, one that is no car, and a car without its health are named by
// field and file; a whole car passes.
TEST(SystemChecks, EveryCarPoolTemplateIsACarWithItsHealth) {
    eng::Log::setEcho(false);
    eng::Engine engine;
    // Wraps the given component list in a template of one node and parses it as a template file
    // would be. The caller owns the result; the pool below gets bare pointers, so the owners must
    // live until the last Run.
    auto make = [](const char* path, const char* comps) {
        std::string err;
        auto desc = eng::parseSceneText(
            std::string(R"({"format":1,"kind":"template","name":"T","nodes":[{"id":1,"name":"T","comps":[)") +
                comps + "]}]}",
            path, err);
        EXPECT_TRUE(desc) << err;
        return std::make_unique<eng::Template>(path, std::move(desc));
    };
    // The ref 2 in carHealth names the HealthController with id 2 in the same node. The frail car
    // below differs in having neither that component nor the reference.
    auto car = make(
        "Traffic/Good",
        R"({"id":2,"type":"HealthController"},{"id":3,"type":"VechicleController","f":{"carHealth":{"ref":2}}})");
    auto prop = make("Traffic/Prop", R"({"id":2,"type":"HealthController"})");
    auto frail = make("Traffic/Frail", R"({"id":3,"type":"VechicleController"})");
    auto* pool = engine.world().create("Pools")->add<AICarPoolController>();
    // Slot 0 is sound and slots 1 to 3 each carry one fault, so three errors are expected, in slot
    // order. A null slot has no file to name, so its message gives the field and index alone.
    pool->aiCarPreferb = {car.get(), prop.get(), nullptr, frail.get()};
    pool->policePreferb = car.get();
    RoadSketch sketch;
    const CityCheckInput in{sketch, engine.world()};
    std::vector<std::string> errors;
    EXPECT_FALSE(CityValidator::Run(in, errors, "systems"));
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_NE(errors[0].find("templates/Traffic/Prop.json: no VechicleController (Pools: "
                             "AICarPoolController.aiCarPreferb[1])"),
              std::string::npos)
        << errors[0];
    EXPECT_NE(errors[1].find("aiCarPreferb[2] names no template"), std::string::npos) << errors[1];
    EXPECT_NE(errors[2].find("templates/Traffic/Frail.json: VechicleController.carHealth is not set"),
              std::string::npos)
        << errors[2];
    pool->aiCarPreferb = {car.get()};
    errors.clear();
    EXPECT_TRUE(CityValidator::Run(in, errors, "systems")) << errors.front();
}

TEST(MissionChecks, RecordsThatBreakTheirInvariantsAreNamed) {
    eng::Log::setEcho(false);
    eng::Engine engine;
    eng::Node* sys = engine.world().create("Systems");
    auto* reg = engine.world().create("Registry", sys)->add<TaskLabelController>();
    auto* rewards = reg->node()->add<TaskRewardInfoList>();
    // Two rows make 0 and 1 the valid reward indices, so the rewardIndex of 2 used below is the
    // first one out of range.
    rewards->taskRewardList.resize(2);
    // Makes a record that passes the checks when it stands at position i in the list of its mode;
    // the star scores rise because higher is better by default.
    auto record = [](GAMEMODE m, int i) {
        TaskInfo t;
        t.taskMode = m;
        t.taskIndex = i;
        t.starScore = {5, 15, 25};
        return t;
    };
    struct Case {
        const char* expect;
        std::function<void(TaskInfo&)> breakIt;
    };
    const Case cases[] = {
        {"deliverTaskInfo[1]: taskIndex 0 is not its position", [](TaskInfo& t) { t.taskIndex = 0; }},
        {"deliverTaskInfo[1]: taskMode is not the kind",
         [](TaskInfo& t) { t.taskMode = GAMEMODE::SURVIVAL; }},
        {"starScore is out of order for a higher",
         [](TaskInfo& t) {
             // Higher is better here, so the thresholds must rise; 15 followed by 5 breaks that.
             t.starScore = {15, 5, 25};
         }},
        {"starScore is out of order for a lower",
         [](TaskInfo& t) {
             t.inverseScoresFlag = true;
             // With the inverse flag lower is better, so the thresholds must fall. 90 to 30 does,
             // but 30 to 60 rises again; 90, 60, 30 would be in order.
             t.starScore = {90, 30, 60};
         }},
        {"rewardIndex 2 is not a row", [](TaskInfo& t) { t.rewardIndex = 2; }},
        {"beyond the last guided step", [](TaskInfo& t) { t.newStateIndex = 11; }},
    };
    RoadSketch sketch;
    const CityCheckInput in{sketch, engine.world()};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expect);
        // Both records are made anew for each case, so the damage of one case does not carry into
        // the next.
        reg->deliverTaskInfo = {record(GAMEMODE::DELIVER, 0), record(GAMEMODE::DELIVER, 1)};
        std::vector<std::string> errors;
        // The sound records are checked first. As that leaves errors empty, the single error after
        // breakIt can only come from the change.
        MissionChecks::Records(in, errors);
        EXPECT_TRUE(errors.empty());
        c.breakIt(reg->deliverTaskInfo[1]);
        MissionChecks::Records(in, errors);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(c.expect), std::string::npos) << errors[0];
    }

    // A route needs two points; a skill mission needs its track template.
    reg->deliverTaskInfo.clear();
    auto* drive = sys->add<DrivingModeController>();
    drive->drivingLevel.resize(1);
    // One level with a single point: the level exists for record 0, so the complaint is about its
    // length and not about a missing level.
    drive->drivingLevel[0].posList = {eng::vec3(0.f)};
    reg->drivingTaskInfo = {record(GAMEMODE::DRIVING0, 0)};
    reg->skillDrivingTaskInfo = {record(GAMEMODE::SKILLDRIVING, 0)};
    // With no roots nothing can be loaded, so the track template is missing whatever roots an
    // earlier test had left.
    eng::res().setRoots({});
    std::vector<std::string> errors;
    MissionChecks::Records(in, errors);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("fewer than two points"), std::string::npos);
    EXPECT_NE(errors[1].find("\"SkillDrivingMode/SkillDriving0\" is missing"), std::string::npos);
    TaskLabelController::instance = nullptr;
    TaskRewardInfoList::instance = nullptr;
}

}  // namespace
}  // namespace city::bake
