#pragma once
// A fresh engine with an in-memory store bound as the game's context, and every static layer back at its
// process-start values, so each test starts as a new process would.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/host/HostBridge.h"
#include "engine/store/KvStore.h"
#include "game/foundation/AudioController.h"
#include "game/foundation/FoundationHooks.h"
#include "game/foundation/GameContext.h"
#include "game/foundation/GlobalDefine.h"
#include "game/foundation/GlobalInf.h"
#include "game/foundation/NPCGenerateInfoList.h"
#include "game/foundation/Platform.h"
#include "game/foundation/StoreDateController.h"
#include "game/foundation/TaskRewardInfoList.h"

namespace city::test {

// Records every call and answers from a table; unknown methods answer nothing.
class ScriptedHost final : public eng::HostActivity {
  public:
    eng::HostValue handle(std::string_view m, const std::vector<int32_t>& a) override {
        calls.push_back({std::string(m), a});
        auto it = answers.find(std::string(m));
        return it == answers.end() ? eng::HostValue::none() : it->second;
    }
    // A call with a leading text is recorded like any other, its text kept beside it.
    eng::HostValue handleText(std::string_view m, std::string_view text,
                              const std::vector<int32_t>& a) override {
        texts.emplace_back(text);
        return handle(m, a);
    }
    int count(const std::string& m) const {
        int n = 0;
        for (auto& c : calls) n += c.first == m;
        return n;
    }
    std::vector<std::pair<std::string, std::vector<int32_t>>> calls;
    std::vector<std::string> texts;
    std::map<std::string, eng::HostValue> answers{{"isKestuAndroidConnectSuccess", true}};
};

inline void resetStatics() {
    GlobalInf::resetForTest();
    GlobalDefine::resetForTest();
    StoreDateController::resetForTest();
    Platform::resetForTest();
    FoundationHooks::clear();
    AudioController::instance = nullptr;
    NPCGenerateInfoList::instance = nullptr;
    TaskRewardInfoList::instance = nullptr;
    eng::HostBridge::install(nullptr);
}

class FoundationTest : public ::testing::Test {
  protected:
    void SetUp() override {
        eng::Log::setEcho(false);
        eng::Log::clear();
        resetStatics();
        store = eng::makeMemoryKv();
        makeEngine();
    }
    void TearDown() override {
        GameContext::bind(nullptr);
        resetStatics();
        engine.reset();
    }
    void makeEngine(eng::EngineConfig cfg = {}) {
        cfg.store = store.get();
        engine = std::make_unique<eng::Engine>(cfg);
        GameContext::bind(engine.get());
    }

    std::unique_ptr<eng::KvStore> store;
    std::unique_ptr<eng::Engine> engine;
};

}  // namespace city::test
