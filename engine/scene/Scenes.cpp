/*
 * Switches the engine between the scenes of a build list, either at once, at the end of the frame,
 * or through a background load spread over several frames. Plain requests wait in pending_ and
 * background ones in loads_; frameBegin marks the loads that are ready, and frameEnd activates at
 * most one scene. A worker thread reads and parses the file and reports through done_, after which
 * the main thread joins it and takes the result. Without a worker, frameEnd does the same work one
 * stage at a time.
 */
#include "engine/scene/Scenes.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/scene/Resources.h"
#include "engine/scene/SceneIo.h"

namespace eng {

// The worker writes into this object, and destroying a joinable std::thread ends the process, so
// destruction waits for it to finish.
SceneLoad::~SceneLoad() {
    if (worker_.joinable()) worker_.join();
}

Scenes::Scenes(Engine& e) : engine_(e) {}
Scenes::~Scenes() = default;

void Scenes::setBuildList(std::vector<std::string> names) {
    buildList_ = std::move(names);
}

// The first asset root with a readable list decides; if that list is faulty, later roots are not
// tried. buildList_ is replaced only after every name has passed, so a failure keeps the previous
// list.
bool Scenes::readBuildList() {
    for (const auto& root : res().roots()) {
        std::string file = (std::filesystem::path(root) / "scenes" / "BuildList.json").string();
        std::string text;
        if (!readTextFile(file, text)) continue;
        std::string err;
        auto j = parseJson(text, file, err);
        if (!j) {
            Log::error(err);
            return false;
        }
        auto it = j->find("scenes");
        if (it == j->end() || !it->is_array()) {
            Log::error(fileMessage(file, locate(text, {}), "expected {\"scenes\": [names in build order]}"));
            return false;
        }
        std::vector<std::string> names;
        for (size_t i = 0; i < it->size(); ++i) {
            const Json& n = (*it)[i];
            if (!n.is_string() || !Resources::validPath(n.get<std::string>())) {
                Log::error(fileMessage(file, locate(text, {{"scenes", -1}, {"", static_cast<long>(i)}}),
                                       "a scene name must be a resource name"));
                return false;
            }
            names.push_back(n.get<std::string>());
        }
        buildList_ = std::move(names);
        return true;
    }
    Log::error("no scenes/BuildList.json under the asset roots");
    return false;
}

// A name listed twice gives its first position, and an unlisted one -1.
int Scenes::indexOf(std::string_view name) const {
    for (size_t i = 0; i < buildList_.size(); ++i)
        if (buildList_[i] == name) return static_cast<int>(i);
    return -1;
}

// Only records the request; frameEnd reads the file and switches, so the calling code keeps its
// scene until then. A later call in the same frame replaces the earlier one. True means the name
// is listed, not that its file can be read.
bool Scenes::loadScene(std::string_view name) {
    if (indexOf(name) < 0) {
        Log::error("scene \"" + std::string(name) + "\" is not in the build list");
        return false;
    }
    cancelLoads();
    pending_ = std::string(name);
    return true;
}

// keep spares the load just activated, which is already marked finished and would otherwise go
// while its holder may still want to read its state.
void Scenes::dropEndedLoads(const SceneLoad* keep) {
    // Loads that ended before this activation are no longer watched by anything of the old scene.
    std::erase_if(loads_, [keep](const std::unique_ptr<SceneLoad>& o) {
        // Erasing a load joins its worker, so a cancelled load whose thread still runs is left for
        // a later call instead of stalling this frame.
        const bool workerDone = !o->worker_.joinable() || o->done_;
        return o.get() != keep && (o->finished_ || o->failed_ || (o->cancelled_ && workerDone));
    });
}

void Scenes::cancelLoads() {
    // A worker may still be writing its load's state: only the flag changes here; the load is dropped
    // with the others that ended, once its worker is done.
    for (auto& l : loads_)
        if (!l->finished_ && !l->failed_) l->cancelled_ = true;
}

bool Scenes::loadScene(int index) {
    if (index < 0 || index >= static_cast<int>(buildList_.size())) {
        Log::error("no scene with build index " + std::to_string(index));
        return false;
    }
    return loadScene(buildList_[static_cast<size_t>(index)]);
}

Ref<SceneLoad> Scenes::loadSceneAsync(std::string_view name) {
    int index = indexOf(name);
    if (index < 0) {
        Log::error("scene \"" + std::string(name) + "\" is not in the build list");
        return nullptr;
    }
    auto file = res().sceneFile(name);
    if (!file) {
        Log::error("no file for scene \"" + std::string(name) + "\" under the asset roots");
        return nullptr;
    }
    // Comes after the checks, so a bad name or missing file leaves the loads under way untouched.
    cancelLoads();
    auto l = std::make_unique<SceneLoad>();
    l->name_ = std::string(name);
    l->index_ = index;
    l->file_ = *file;
    Ref<SceneLoad> r(l.get());
    // A headless engine gets no worker, so its loads advance one stage per frame end, whatever the
    // disk speed.
    if (!engine_.headless()) startWorker(*l);
    // The worker refers to the SceneLoad itself, which stays at its address when the pointer moves
    // or loads_ grows.
    loads_.push_back(std::move(l));
    return r;
}

Ref<SceneLoad> Scenes::loadSceneAsync(int index) {
    if (index < 0 || index >= static_cast<int>(buildList_.size())) {
        Log::error("no scene with build index " + std::to_string(index));
        return nullptr;
    }
    return loadSceneAsync(buildList_[static_cast<size_t>(index)]);
}

// Reads and parses on the calling thread. Each failure is logged here and gives null, so callers
// need not report it again.
std::shared_ptr<SceneDesc> Scenes::readDesc(const std::string& name, std::string& file) {
    auto f = res().sceneFile(name);
    if (!f) {
        Log::error("no file for scene \"" + name + "\" under the asset roots");
        return nullptr;
    }
    file = *f;
    std::string err;
    auto d = parseSceneFile(file, err);
    if (!d) {
        Log::error(err);
        return nullptr;
    }
    if (d->kind != "scene") {
        Log::error(file + ": is a " + d->kind + ", not a scene");
        return nullptr;
    }
    return d;
}

// Switches on the spot, without cancelling background loads or a pending request, so those can
// still replace this scene at a frame end. The description is read before anything is cleared; if
// that fails, the current scene stays.
bool Scenes::activateNow(std::string_view name) {
    int index = indexOf(name);
    if (index < 0) {
        Log::error("scene \"" + std::string(name) + "\" is not in the build list");
        return false;
    }
    std::string file;
    auto d = readDesc(std::string(name), file);
    if (!d) return false;
    activate(*d, std::string(name), index);
    return true;
}

bool Scenes::activateNow(int index) {
    if (index < 0 || index >= static_cast<int>(buildList_.size())) {
        Log::error("no scene with build index " + std::to_string(index));
        return false;
    }
    return activateNow(buildList_[static_cast<size_t>(index)]);
}

void Scenes::activate(const SceneDesc& d, const std::string& name, int index) {
    World& w = engine_.world();
    w.clearScene();
    // Set before buildDesc, which runs the activation step, so code started there already finds
    // the new scene's name and index.
    name_ = name;
    index_ = index;
    BuildOptions o;
    buildDesc(w, d, o);
    Log::debug("scene " + name + " active");
}

namespace {
// Collects the assets that reflected fields hold, by writing the fields and noting every asset named.
class UsedAssets final : public FieldContext {
  public:
    std::vector<const Asset*> used;
    int idOf(const Object*) override { return -1; }
    void deferRef(int, std::function<void(Object*)>, const std::string&) override {}
    std::string assetPath(const Object* a) override {
        // An object that is not a known asset is not noted and gives an empty path.
        if (auto* as = res().assetOf(a)) {
            if (std::find(used.begin(), used.end(), as) == used.end()) used.push_back(as);
            return as->path();
        }
        return {};
    }
    Object* loadAsset(const std::string&, const std::string&, std::type_index) override { return nullptr; }
    void warn(const std::string&, const std::string&) override {}
};
}  // namespace

void Scenes::releaseUnused() {
    // Every existing object counts, active or not: an inactive pool still spawns from its templates.
    UsedAssets ctx;
    for (Node* n : engine_.world().allNodes())
        for (int i = 0; i < n->compCount(); ++i) {
            Comp* c = n->comp(i);
            // The JSON is thrown away; the call is made for the assetPath calls it causes. An
            // asset held only outside reflected fields is not seen and so is missing from the list
            // of assets to keep.
            fieldsToJson(c->classInfo(), c, ctx);
        }
    res().releaseExcept(ctx.used);
}

// Does one stage per call: read, parse, then build the description. Called once per frame end, it
// reaches stage 3 at the third, and the load can be activated at the fourth at the earliest. A
// failure returns before the stage is counted up.
void Scenes::advance(SceneLoad& l) {
    std::string err;
    switch (l.stage_) {
        case 0:
            if (!readTextFile(l.file_, l.text_)) {
                Log::error(l.file_ + ": cannot read the scene file");
                l.failed_ = true;
                return;
            }
            l.progress_ = 0.3f;
            break;
        case 1:
            l.json_ = parseJson(l.text_, l.file_, err);
            if (!l.json_) {
                Log::error(err);
                l.failed_ = true;
                return;
            }
            l.progress_ = 0.6f;
            break;
        case 2:
            l.desc_ = descFromJson(*l.json_, std::move(l.text_), l.file_, err);
            l.json_.reset();
            // Dropping the description when its side file fails lets the one null check below
            // cover both errors, with the reason in err.
            if (l.desc_ && !attachBlob(*l.desc_, err)) l.desc_.reset();
            if (!l.desc_ || l.desc_->kind != "scene") {
                Log::error(l.desc_ ? l.file_ + ": is a " + l.desc_->kind + ", not a scene" : err);
                l.failed_ = true;
                return;
            }
            l.progress_ = 0.9f;
            break;
        default:
            return;
    }
    ++l.stage_;
}

void Scenes::startWorker(SceneLoad& l) {
    std::error_code ec;
    // The size serves only the progress display; if it cannot be read, it is set to 0 and poll
    // leaves the progress alone while reading.
    l.totalBytes_ = static_cast<size_t>(std::filesystem::file_size(l.file_, ec));
    if (ec) l.totalBytes_ = 0;
    try {
        // If the thread cannot start, worker_ stays unjoinable, and that is what makes frameEnd
        // call advance for this load.
        l.worker_ = std::thread([&l] { workerLoad(l); });
    } catch (const std::exception& e) {
        // No thread to be had: the load goes on in stages on the main thread.
        Log::warn("scene load of " + l.name_ + " without a worker: " + e.what());
    }
}

// Runs on the worker thread and leaves its outcome in desc_ or error_; poll logs the error later
// on the main thread.
void Scenes::workerLoad(SceneLoad& l) {
    try {
        std::string text;
        std::ifstream in(l.file_, std::ios::binary);
        if (!in) throw std::runtime_error("cannot read the scene file");
        char buf[1 << 16];
        // The last, short block makes read fail, but gcount still tells how much arrived: a file
        // of 100000 bytes comes as 65536 and then 34464.
        while (in.read(buf, sizeof buf) || in.gcount() > 0) {
            text.append(buf, static_cast<size_t>(in.gcount()));
            l.bytesRead_ = text.size();
        }
        std::string err;
        l.desc_ = parseSceneText(std::move(text), l.file_, err);
        if (l.desc_ && !attachBlob(*l.desc_, err)) l.desc_.reset();
        if (!l.desc_)
            l.error_ = err;
        else if (l.desc_->kind != "scene")
            l.error_ = l.file_ + ": is a " + l.desc_->kind + ", not a scene";
    } catch (const std::exception& e) {
        // An exception must not end the process from a worker; the load fails instead.
        l.desc_.reset();
        l.error_ = l.file_ + ": " + e.what();
    }
    // Must stay the last write, since the main thread joins and takes desc_ and error_ as soon as
    // it sees this flag.
    l.done_ = true;
}

void Scenes::poll(SceneLoad& l) {
    if (l.done_) {
        // After the join worker_ is no longer joinable, so stage_ or failed_ has to be set below,
        // or frameEnd would pass the load to advance and read the file again.
        l.worker_.join();
        if (!l.error_.empty()) {
            Log::error(l.error_);
            l.desc_.reset();
            l.failed_ = true;
            return;
        }
        l.progress_ = 0.9f;
        l.stage_ = 3;
        return;
    }
    // Reading is most of the work; parsing holds just under 0.9 until the description is ready.
    if (l.totalBytes_ > 0) {
        // Half the bytes read gives 0.425. The progress only ever rises here, and the cap covers a
        // file that has grown since its size was taken.
        float f = 0.85f * static_cast<float>(l.bytesRead_.load()) / static_cast<float>(l.totalBytes_);
        if (f > l.progress_) l.progress_ = std::min(f, 0.85f);
    }
}

// Only loads ready before the frame's code runs may be activated at its end. A load that becomes
// ready in frameEnd thus stays visible for a whole frame, in which its holder can still set hold.
void Scenes::frameBegin(Engine&) {
    for (auto& l : loads_) l->beganReady_ = !l->finished_ && !l->failed_ && !l->cancelled_ && l->stage_ == 3;
}

void Scenes::frameEnd(Engine&) {
    // A plain load asked for in this frame wins over a background load ready in the same frame.
    if (pending_) {
        // Taken out before activation, because code of the new scene may request another one at
        // once, and that request must survive until the next frame end.
        std::string name = std::move(*pending_);
        pending_.reset();
        std::string file;
        if (auto d = readDesc(name, file)) {
            activate(*d, name, indexOf(name));
            dropEndedLoads(nullptr);
        }
        return;
    }
    for (auto& l : loads_) {
        if (l->finished_ || l->failed_ || l->cancelled_) continue;
        if (l->beganReady_ && !l->hold) {
            auto desc = std::move(l->desc_);
            // Set before activation, so that a load requested by the new scene's code does not
            // mark this one as cancelled.
            l->finished_ = true;
            l->progress_ = 1.f;
            // Activation may add to loads_ and so invalidate l and the loop's iterators. From here
            // on only this plain pointer is used, and the function returns without going on with
            // the loop.
            SceneLoad* keep = l.get();
            activate(*desc, keep->name_, keep->index_);
            dropEndedLoads(keep);
            return;
        }
        // Ready but held, or ready only since this frame began: nothing to do until a later frame
        // end.
        if (l->stage_ >= 3) continue;
        if (l->worker_.joinable())
            poll(*l);
        else
            advance(*l);
    }
}

}  // namespace eng
