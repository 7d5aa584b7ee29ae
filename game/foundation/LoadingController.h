#pragma once
// The loading scene's controller: the once-per-process start-up on its first appearance, the choice of the
// first scene, and the background load of GlobalInf::nextSence behind a bar that moves one percent per frame
// toward the load's progress.
#include <string>
#include "engine/core/Comp.h"
#include "engine/scene/Scenes.h"

#include "engine/ui/SpriteWidget.h"

namespace city {

class LoadingController : public eng::Comp {
    ENG_COMP(LoadingController, eng::Comp)

  public:
    bool loadFlag = false;
    /// The running load of GlobalInf::nextSence.
    eng::Ref<eng::SceneLoad> async;
    /// Percent shown on the bar.
    int progress = 0;
    eng::Ref<eng::Node> progressText;  ///< not read or written
    eng::Ref<eng::SpriteWidget> loadingLine;
    eng::Ref<eng::SpriteWidget> loadingLineBack;
    /// Percent the load reports, truncated.
    int p = 0;

    /// The scene loaded when the wanted one cannot be loaded.
    static constexpr const char* kFallbackScene = "MenuSence";
    /// The first load goes to this scene instead of the one the launch would choose (empty: choose).
    static inline std::string startScene;

    static void reflect(eng::Reflect<LoadingController>& r);
    void onStart() override;
    void onFrame() override;

  private:
    void startLoad();
    void fallBack(const std::string& why, const std::string& file);
    void giveUp(const std::string& file);
    bool fellBack_ = false;
};

}  // namespace city
