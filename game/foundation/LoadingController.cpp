#include "game/foundation/LoadingController.h"

#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "game/foundation/GameContext.h"
#include "game/foundation/GlobalDefine.h"
#include "game/foundation/GlobalInf.h"
#include "game/foundation/Platform.h"
#include "game/foundation/StoreDateController.h"

namespace city {

namespace {
// Where a scene's file would be, for messages about one that is not there.
std::string sceneFileName(const std::string& scene) {
    return "scenes/" + scene + ".json";
}
}  // namespace

void LoadingController::reflect(eng::Reflect<LoadingController>& r) {
    r.field("progressText", &LoadingController::progressText)
        .field("loadingLine", &LoadingController::loadingLine)
        .field("loadingLineBack", &LoadingController::loadingLineBack);
}

void LoadingController::onStart() {
    if (!GameContext::engine()) GameContext::bind(&engine());
    time().setScale(1.f);
    loadFlag = false;
    if (auto* scenes = engine().get<eng::Scenes>()) {
        scenes->collectGarbage();
        scenes->releaseUnused();
    }
    if (!GlobalInf::startInitGameFlag) {
        GlobalInf::startInitGameFlag = true;
        GlobalDefine::init();
        Platform::init();
        Platform::createBilling();
        Platform::hasWaitFakeLoadingOver = false;
        if (StoreDateController::GetPrefInt("firstOpenGameFlag", 0) != 0) {
            GlobalInf::firstOpenGameFlag = false;
            GlobalInf::nextSence = "MenuSence";
        } else {
            // The very first launch on this device: the city's tutorial comes first, and the offer starts.
            GlobalInf::firstOpenGameFlag = true;
            GlobalInf::nextSence = "Trivanes";
            Platform::startTimeLimitedOffer();
        }
        if (!startScene.empty()) {
            GlobalInf::nextSence = startScene;
            startScene.clear();
        }
    }
    if (GlobalInf::nextSence == "MenuSence") {
        if (loadingLine) loadingLine->node()->setActiveTree(false);
        if (loadingLineBack) loadingLineBack->node()->setActiveTree(false);
    }
}

void LoadingController::startLoad() {
    auto* scenes = engine().get<eng::Scenes>();
    if (!scenes) {
        eng::Log::error("LoadingController: no scene module to load " + GlobalInf::nextSence);
        return;
    }
    async = scenes->loadSceneAsync(GlobalInf::nextSence);
    if (!async) fallBack("cannot load \"" + GlobalInf::nextSence + "\"", sceneFileName(GlobalInf::nextSence));
}

// A scene that cannot load would leave the game on this screen for good, so the menu comes instead.
void LoadingController::fallBack(const std::string& why, const std::string& file) {
    async = nullptr;
    if (fellBack_ || GlobalInf::nextSence == kFallbackScene) {
        giveUp(file);
        return;
    }
    fellBack_ = true;
    eng::Log::error("LoadingController: " + why + "; loading " + kFallbackScene + " instead");
    auto* scenes = engine().get<eng::Scenes>();
    if (scenes) async = scenes->loadSceneAsync(kFallbackScene);
    if (!async) giveUp(sceneFileName(kFallbackScene));
}

// Nothing is left to fall back on: a shipped scene that does not load is a broken install, not a state to
// wait in.
void LoadingController::giveUp(const std::string& file) {
    async = nullptr;
    eng::Log::error("LoadingController: " + file + ": the scene " + kFallbackScene +
                    " cannot be loaded, so the game cannot go on");
    engine().quit(1);
}

void LoadingController::onFrame() {
    if (!loadFlag) {
        loadFlag = true;
        startLoad();
        progress = 0;
        // The next scene's bar continues from this value, so a stale one must not survive.
        GlobalInf::loadingProgress = 0;
    }
    if (eng::SceneLoad* load = async.get()) {
        if (load->failed()) {
            fallBack("loading \"" + GlobalInf::nextSence + "\" failed", load->file());
            return;
        }
        if (!load->finished()) p = static_cast<int>(load->progress() * 100.f);
    }
    if (progress < p) {
        progress += 1;
        if (loadingLine) loadingLine->setFill(static_cast<float>(progress) / 100.f);
        GlobalInf::loadingProgress = progress;
    }
}

ENG_REGISTER(LoadingController)

}  // namespace city
