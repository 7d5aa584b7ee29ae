#pragma once
// The scene service: the build list (index <-> name), one loaded scene at a time, loads that take effect at
// step 11 of the frame, and asynchronous loads with progress. Install with engine.addModule and find with
// engine.get<Scenes>().
#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Module.h"
#include "engine/core/Ref.h"
#include "engine/scene/SceneDesc.h"

namespace eng {

/// A running asynchronous scene load. Headless it takes three stages, one per frame: the file is read
/// (0.3), parsed (0.6) and resolved into a description (0.9). Windowed, a worker thread reads and parses
/// the file and progress follows the bytes read up to 0.9. Either way the scene activates at step 11 of the
/// first frame that began at 0.9 with hold clear, after which finished() is true and progress() is 1.
class SceneLoad : public Object {
  public:
    ~SceneLoad() override;
    /// 0 .. 0.9 while loading, 1 once the scene is active.
    float progress() const { return progress_; }
    /// The scene has been activated.
    bool finished() const { return finished_; }
    /// The file could not be read or is malformed (logged); the load stops where it was.
    bool failed() const { return failed_; }
    /// A later loadScene or loadSceneAsync overtook this load: it stops and never activates.
    bool cancelled() const { return cancelled_; }
    /// While set, a ready load waits at 0.9.
    bool hold = false;
    const std::string& sceneName() const { return name_; }
    /// The scene file being read.
    const std::string& file() const { return file_; }

  private:
    friend class Scenes;
    std::string name_;
    int index_ = -1;
    std::string file_;
    int stage_ = 0;
    float progress_ = 0.f;
    bool finished_ = false;
    bool failed_ = false;
    bool cancelled_ = false;
    bool beganReady_ = false;
    std::string text_;
    std::optional<Json> json_;
    std::shared_ptr<SceneDesc> desc_;
    // Windowed loads: the worker's state, read by the main thread once done_ is set.
    std::thread worker_;
    std::atomic<size_t> bytesRead_{0};
    size_t totalBytes_ = 0;
    std::atomic<bool> done_{false};
    std::string error_;
};

class Scenes : public Module {
  public:
    explicit Scenes(Engine& e);
    ~Scenes() override;

    /// Scene names by build index.
    void setBuildList(std::vector<std::string> names);
    /// Reads the build list from "scenes/BuildList.json" under the asset roots; false (logged) when absent
    /// or malformed.
    bool readBuildList();
    const std::vector<std::string>& buildList() const { return buildList_; }
    /// Build index of a scene name, or -1.
    int indexOf(std::string_view name) const;

    /// Asks for the scene to replace the current one at step 11 of this frame (a later request in the same
    /// frame replaces this one) and cancels every background load under way. False (logged) for a name or
    /// index not in the build list.
    bool loadScene(std::string_view name);
    bool loadScene(int index);
    /// Starts loading a scene in the background, cancelling every earlier one under way; none (logged) for
    /// a name not in the build list or a scene file that is absent.
    Ref<SceneLoad> loadSceneAsync(std::string_view name);
    Ref<SceneLoad> loadSceneAsync(int index);
    /// Activates a scene at once (start-up, tests); false (logged) when it cannot be loaded, leaving the
    /// current scene as it was.
    bool activateNow(std::string_view name);
    bool activateNow(int index);

    /// The active scene's name ("" before the first).
    const std::string& sceneName() const { return name_; }
    /// The active scene's build index (-1 before the first).
    int sceneIndex() const { return index_; }

    /// Drops cached templates and other assets that no object's reflected fields hold.
    void releaseUnused();
    /// Nothing to collect: memory is freed as objects go.
    void collectGarbage() {}

    void frameBegin(Engine&) override;
    void frameEnd(Engine&) override;

  private:
    std::shared_ptr<SceneDesc> readDesc(const std::string& name, std::string& file);
    void activate(const SceneDesc& d, const std::string& name, int index);
    void advance(SceneLoad& l);
    void startWorker(SceneLoad& l);
    static void workerLoad(SceneLoad& l);
    void poll(SceneLoad& l);
    void cancelLoads();
    void dropEndedLoads(const SceneLoad* keep);

    Engine& engine_;
    std::vector<std::string> buildList_;
    std::string name_;
    int index_ = -1;
    std::optional<std::string> pending_;
    std::vector<std::unique_ptr<SceneLoad>> loads_;
};

}  // namespace eng
