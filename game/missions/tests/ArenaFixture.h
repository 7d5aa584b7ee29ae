#pragma once
// The arena missions in a few lines: the person fixture, a pool of gangsters built like the shipped
// persons, the stats table and the NPC gun records, the mode loop with one mission mode current, the HUD's
// floating texts, and arena templates written into a scratch asset root of this process.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/scene/Resources.h"
#include "engine/ui/TextWidget.h"
#include "engine/ui/Ui.h"
#include "game/ai/tests/AIFixture.h"
#include "game/gameui/PickLabelController.h"
#include "game/gameui/SurvivalWaveLabel.h"

namespace city::test {

class ArenaTest : public AITest {
  protected:
    void SetUp() override {
        AITest::SetUp();
        resRoot = std::filesystem::temp_directory_path() / ("arena_" + std::to_string(::getpid()));
        std::filesystem::create_directories(resRoot);
        eng::res().setRoots({resRoot.string()});
        auto* input = engine->addModule(std::make_unique<eng::Input>());
        engine->addModule(std::make_unique<eng::Ui>(*engine))->setInput(input);
        pool = makeNpcPool();
        makeGunPools();
        stats = make<AIInfoList>("Stats");
        stats->aiData.resize(13);
        guns = make<GunInfoList>("Guns");
        guns->handGunInfoList.resize(1);
        guns->machineGunInfoList.resize(1);
        gc = make<GameController>("GameController");
        hud = make<GameUIController>("HUD");
        pick = make<PickLabelController>("Pick", hud->node());
        pick->label = make<eng::TextWidget>("PickText", pick->node());
        hud->pickLabel = pick;
        wave = make<SurvivalWaveLabel>("Wave", hud->node());
        wave->label = make<eng::TextWidget>("WaveText", wave->node());
        hud->survivalWaveLabel = wave;
        frame();  // the loop starts with no mode, so no mission starts on its own
    }
    void TearDown() override {
        if (HasFailure())
            for (const std::string& l : eng::Log::lines()) std::cerr << "log: " << l << "\n";
        eng::res().setRoots({});
        eng::res().clearCache();
        AITest::TearDown();
        std::filesystem::remove_all(resRoot);
    }
    /// Gives kind a single stats row.
    void row(NPCTYPE kind, AIInfo info) { stats->aiData[static_cast<size_t>(kind)].infoList = {info}; }
    /// count inactive persons of kind's gangster list, as the pool hands them out.
    void stock(NPCTYPE kind, int count) {
        List* list = nullptr;
        eng::Ref<eng::Template>* preferb = nullptr;
        ASSERT_TRUE(pool->ListOf(static_cast<int>(kind), list, preferb));
        for (int i = 0; i < count; ++i) {
            AIController* ai = npc(eng::vec3(0.f, 0.f, 200.f));
            ai->type = kind;
            ai->attackFlag = true;
            frame();  // its creation runs once, as for a pooled copy
            ai->node()->setOwnActive(false);
            list->push_back(ai);
        }
    }
    /// Makes m the current mode of the loop, as the switch into the mission leaves it (no Reset yet).
    void current(GameModeController* m) {
        gc->curMode = m;
        gc->curGameMode = m->mode;
    }
    void writeTemplate(const std::string& path, const std::string& json) {
        const std::filesystem::path file = resRoot / "templates" / (path + ".json");
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << json;
    }
    /// Persons out that are still alive.
    int aliveOut() const {
        int n = 0;
        for (const auto& r : pool->enableAIList)
            if (r && !r->dieFlag) ++n;
        return n;
    }
    /// Kills a person the way a shot does: its health runs out.
    void kill(AIController* ai) { ai->healthCtl->Damaged(10000.f); }

    using List = NPCPoolController::List;
    std::filesystem::path resRoot;
    NPCPoolController* pool = nullptr;
    AIInfoList* stats = nullptr;
    GunInfoList* guns = nullptr;
    GameController* gc = nullptr;
    GameUIController* hud = nullptr;
    PickLabelController* pick = nullptr;
    SurvivalWaveLabel* wave = nullptr;
};

}  // namespace city::test
