/*
 * Loads a scene or template into an engine in edit mode, lets a caller change it by target text
 * such as "Object/Path:Class.member", and writes it back as JSON with an optional side file.
 * load() starts a fresh engine, loadText() builds the objects and keeps the file's kind, name and
 * extra keys, and saveAs() writes them out again with whatever roots are left. Failures are logged
 * and reported as false. Field values pass through EditCtx, which holds back references by id
 * until resolve() is called, so each user of it must end with that call.
 */
#include "engine/edit/EditHost.h"

#include <filesystem>
#include <functional>
#include <unordered_map>

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/scene/Resources.h"
#include "engine/scene/SceneDesc.h"
#include "engine/scene/SceneIo.h"
#include "engine/scene/UnknownComp.h"

namespace eng {

namespace {

// Fields read and written inside the host: references by id among the loaded objects, or by node path.
class EditCtx final : public FieldContext {
  public:
    // Numbers the objects of the world as it is now: each node, then its components. A node with
    // two components takes 0, 1 and 2, and the next node is 3. The numbers and raw pointers hold
    // only while no object is added or destroyed, so a context is built for one operation and
    // dropped.
    EditCtx(EditHost& host, std::string where) : host_(host), where_(std::move(where)) {
        std::vector<Node*> nodes = host.world().allNodes();
        for (Node* n : nodes) {
            add(n);
            for (int i = 0; i < n->compCount(); ++i) add(n->comp(i));
        }
    }
    // -1 stands for null and for any object that was not in the world when the context was made.
    int idOf(const Object* o) override {
        auto it = ids_.find(o);
        return it == ids_.end() ? -1 : it->second;
    }
    // Only queues the assignment. The id is checked in resolve(), where a negative or too large
    // one gives a warning and leaves the field alone.
    void deferRef(int id, std::function<void(Object*)> set, const std::string& path) override {
        deferred_.push_back([this, id, set = std::move(set), path] {
            if (static_cast<size_t>(id) < objs_.size() && id >= 0) {
                set(objs_[static_cast<size_t>(id)]);
            } else {
                warn(path, "unresolved reference to id " + std::to_string(id));
            }
        });
    }
    // Resolved at once, unlike a reference by id. "Car/Door:Hinge" means the first Hinge, or class
    // derived from it, on node Car/Door, and Hinge must itself fit the field's class. With no
    // class given on either side, the node itself is the value.
    void deferPath(const std::string& nodePath, const ClassInfo* cls, std::function<void(Object*)> set,
                   const std::string& path) override {
        std::string np = nodePath;
        const ClassInfo* want = cls;
        if (auto colon = nodePath.find(':'); colon != std::string::npos) {
            np = nodePath.substr(0, colon);
            want = ClassInfo::byName(nodePath.substr(colon + 1));
            if (!want || (cls && !want->isA(*cls))) {
                warn(path, "\"" + nodePath.substr(colon + 1) + "\" is not a class this field can hold");
                return;
            }
        }
        Node* n = host_.find(np);
        if (!n) {
            warn(path, "no object \"" + np + "\"");
            return;
        }
        if (!want) {
            set(n);
            return;
        }
        for (int i = 0; i < n->compCount(); ++i)
            if (n->comp(i)->classInfo().isA(*want)) {
                set(n->comp(i));
                return;
            }
        warn(path, "\"" + np + "\" has no " + want->name);
    }
    std::string assetPath(const Object* a) override { return res().pathOf(a); }
    Object* loadAsset(const std::string& key, const std::string& path, std::type_index type) override {
        return res().loadByKey(key, path, type);
    }
    // Logged as an error, because set() judges success by the error count; unknown() logs only a
    // warning.
    void warn(const std::string& path, const std::string& message) override {
        Log::error(where_ + (path.empty() ? "" : ": " + path) + ": " + message);
    }
    void unknown(const std::string& path, const std::string& message) override {
        Log::warn(where_ + ": " + path + ": " + message);
    }
    void resolve() {
        for (auto& d : deferred_) d();
        deferred_.clear();
    }

  private:
    void add(Object* o) {
        ids_[o] = static_cast<int>(objs_.size());
        objs_.push_back(o);
    }
    EditHost& host_;
    std::string where_;
    std::unordered_map<const Object*, int> ids_;
    std::vector<Object*> objs_;
    // The queued calls capture this, so the context must stay where it is until resolve() has run.
    std::vector<std::function<void()>> deferred_;
};

}  // namespace

// Loading nothing still creates the engine, so the other methods can count on having one.
EditHost::EditHost() {
    load("");
}
EditHost::~EditHost() = default;

// Replaces the engine, so node and component pointers obtained earlier must not be used after
// this. An empty name leaves an empty world and counts as success.
bool EditHost::load(const std::string& file) {
    engine_ = std::make_unique<Engine>(EngineConfig{});
    world().setEditMode(true);
    // No physics steps and no scaled time pass in the host; tools act on their flags.
    engine_->time().setScale(0.f);
    engine_->provide<LineSink>(&lines_);
    lines_.clear();
    file_ = file;
    kind_ = "scene";
    name_.clear();
    extra_ = KeptKeys();
    blobMin_ = 0;
    // Taken before the file is read, so that a failure to read or parse it shows up in errors().
    errorBase_ = Log::errorCount();
    if (file.empty()) return true;
    std::string text;
    if (!readTextFile(file, text)) {
        Log::error(file + ": cannot read the file");
        return false;
    }
    return loadText(std::move(text), file);
}

bool EditHost::loadText(std::string text, const std::string& file) {
    // Starts over if objects are already present or the text belongs to another file. load("")
    // clears file_, so it is set again. Called from load() itself, neither condition holds and the
    // fresh engine is used as it is.
    if (engine_->world().nodeCount() > 0 || file_ != file) {
        load("");
        file_ = file;
    }
    std::string err;
    auto d = parseSceneText(std::move(text), file, err);
    if (!d || !attachBlob(*d, err)) {
        Log::error(err);
        return false;
    }
    // Kept because the objects do not carry them; text() needs them to write the file back.
    blobMin_ = d->blobMinCount;
    kind_ = d->kind;
    name_ = d->name;
    extra_ = d->extra;
    BuildOptions o;
    o.keepFileData = true;
    buildDesc(world(), *d, o);
    return true;
}

// The first part of the path names a root and the rest is searched below it. Only the first root
// with that name is tried, even if the rest of the path exists under a later one of the same name.
Node* EditHost::find(std::string_view path) const {
    size_t slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    for (Node* r : engine_->world().roots())
        if (r->name() == first) {
            if (slash == std::string_view::npos) return r;
            return r->findPath(path.substr(slash + 1));
        }
    return nullptr;
}

// Cuts the target at the first colon and then at the first dot: "Car/Door:Hinge.limits[1]" gives
// the node path, the class Hinge and "limits[1]" in rest. Without a dot, rest is empty. The first
// component of that class or a derived one is returned, passing over UnknownComp; each failure
// logs its own message and returns null.
Comp* EditHost::findComp(std::string_view target, std::string& rest) {
    const std::string t(target);
    size_t colon = t.find(':');
    if (colon == std::string::npos) {
        Log::error("\"" + t + "\": expected Object/Path:Class.member");
        return nullptr;
    }
    std::string nodePath = t.substr(0, colon);
    std::string spec = t.substr(colon + 1);
    size_t dot = spec.find('.');
    std::string className = spec.substr(0, dot);
    rest = dot == std::string::npos ? std::string() : spec.substr(dot + 1);
    Node* n = find(nodePath);
    if (!n) {
        Log::error("\"" + t + "\": no object \"" + nodePath + "\" in " + file_);
        return nullptr;
    }
    const ClassInfo* cls = ClassInfo::byName(className);
    if (!cls) {
        Log::error("\"" + t + "\": no component class \"" + className + "\"");
        return nullptr;
    }
    for (int i = 0; i < n->compCount(); ++i)
        if (n->comp(i)->classInfo().isA(*cls) && !dynamic_cast<UnknownComp*>(n->comp(i))) return n->comp(i);
    Log::error("\"" + t + "\": " + nodePath + " has no " + className);
    return nullptr;
}

// Walks the member path one step at a time, keeping the address reached and the codec for the type
// found there. For "limits[1].x" that is the field limits, its second entry, then the field x
// inside that entry. The value is then read into the final address.
bool EditHost::set(std::string_view target, std::string_view value) {
    const int before = Log::errorCount();
    std::string rest;
    Comp* c = findComp(target, rest);
    if (!c) return false;
    const std::string where = "--set " + std::string(target);
    JsonPath steps = parsePathText(rest);
    // A component is not a list, so the first step has to be a name. This also ensures that codec
    // is set before an index step uses it.
    if (steps.empty() || steps[0].index >= 0) {
        Log::error(where + ": expected a field name after the class");
        return false;
    }
    const FieldCodec* codec = nullptr;
    void* addr = nullptr;
    for (size_t i = 0; i < steps.size(); ++i) {
        const JsonStep& s = steps[i];
        if (s.index < 0) {
            // The first name is looked up in the component's class, later ones in the record type
            // of the value reached so far; that is null for a plain value.
            const ClassInfo* rec = i == 0 ? &c->classInfo() : codec->record();
            if (!rec) {
                Log::error(where + ": \"" + s.key + "\" is not inside a record");
                return false;
            }
            const FieldInfo* match = nullptr;
            // The loop runs to the end, so if two fields share a name the later one in the list is
            // used.
            for (const FieldInfo* f : rec->allFields())
                if (f->name == s.key) match = f;
            if (!match) {
                Log::error(where + ": no field \"" + s.key + "\"");
                return false;
            }
            addr = match->addr(i == 0 ? static_cast<void*>(c) : addr);
            codec = &codecOf(*match->type);
        } else {
            if (!codec->elementType()) {
                Log::error(where + ": [" + std::to_string(s.index) + "] on a field that is not a list");
                return false;
            }
            void* e = codec->element(addr, static_cast<size_t>(s.index));
            if (!e) {
                // No address has two causes: the index is past the end, or the list packs its
                // bools and has no separate entries to point to. The size tells them apart.
                const size_t size = codec->size(addr);
                if (static_cast<size_t>(s.index) < size)
                    Log::error(where +
                               ": one entry of a list of bools cannot be set alone; set the whole list");
                else
                    Log::error(where + ": index " + std::to_string(s.index) + " is outside the list (size " +
                               std::to_string(size) + ")");
                return false;
            }
            addr = e;
            codec = codec->elementType();
        }
    }
    // JSON where it parses (numbers, true, lists, objects, null), else the text itself as a string.
    Json j;
    // So 12 becomes a number and Red becomes the string "Red". Text that would parse as something
    // else needs its own quotes to stay a string.
    try {
        j = Json::parse(value);
    } catch (const std::exception&) {
        j = std::string(value);
    }
    EditCtx ctx(*this, where);
    codec->fromJson(addr, j, ctx, "");
    ctx.resolve();
    return Log::errorCount() == before;
}

// Everything after the first dot is taken as the method name. True means that the method was found
// and called, whatever it logged.
bool EditHost::invoke(std::string_view target) {
    std::string method;
    Comp* c = findComp(target, method);
    if (!c) return false;
    const auto* fn = c->classInfo().findMethod(method);
    if (!fn) {
        Log::error("--invoke " + std::string(target) + ": " + c->classInfo().name + " has no method \"" +
                   method + "\"");
        return false;
    }
    (*fn)(*c);
    return true;
}

// The lines are cleared before each frame, so after the call they are those of the last frame
// only. Scaled time stands still at scale 0, whatever the frame length.
void EditHost::runEditFrames(int n) {
    for (int i = 0; i < n; ++i) {
        lines_.clear();
        engine_->runFrame(1.0 / 60.0);
        storeAll();
    }
}

// Writes each component's fields to JSON and reads them straight back into the same component, so
// after every edit frame they hold what a trip through JSON leaves of them.
void EditHost::storeAll() {
    // One context serves all components, so the ids written and the ids read back refer to the
    // same numbering.
    EditCtx ctx(*this, file_);
    for (Node* n : world().allNodes())
        for (int i = 0; i < n->compCount(); ++i) {
            Comp* c = n->comp(i);
            if (dynamic_cast<UnknownComp*>(c)) continue;
            const ClassInfo& info = c->classInfo();
            Json j = fieldsToJson(info, c, ctx);
            fieldsFromJson(info, c, j, ctx, n->path() + ":" + info.name);
        }
    ctx.resolve();
}

std::string EditHost::text() {
    std::string blob;
    return text(blob);
}

// Fills blob with the numbers that go to the side file; it stays empty when there are none.
std::string EditHost::text(std::string& blob) {
    WriteOptions o;
    o.kind = kind_;
    o.name = name_;
    o.extra = extra_;
    o.blobMinCount = blobMin_;
    o.blob = &blob;
    return writeObjectsText(world().roots(), o);
}

bool EditHost::save() {
    return saveAs(file_);
}

// Leaves file_ unchanged, so a later save() still goes to the file that was loaded.
bool EditHost::saveAs(const std::string& path) {
    if (path.empty()) {
        Log::error("nothing to save: no file loaded");
        return false;
    }
    // Edits can add or remove roots, so the count is checked before anything is written.
    if (kind_ == "template" && world().roots().size() != 1) {
        Log::error(path + ": a template has exactly one root object, the edit left " +
                   std::to_string(world().roots().size()));
        return false;
    }
    std::string blob;
    const std::string json = text(blob);
    const std::string blobFile = blobFileOf(path);
    // The side file is written first, so the JSON never names numbers that are not on disk.
    if (!blob.empty() && !writeTextFile(blobFile, blob)) {
        Log::error(blobFile + ": cannot write the file");
        return false;
    }
    if (!writeTextFile(path, json)) {
        Log::error(path + ": cannot write the file");
        return false;
    }
    // Done only after the JSON has been written, so a failed write does not cost the old JSON its
    // numbers. The error code is ignored because usually there is no such file.
    if (blob.empty()) {
        std::error_code ec;
        std::filesystem::remove(blobFile, ec);  // a side file from an earlier save would be stale
    }
    return true;
}

int EditHost::errors() const {
    // The log is shared by the process, so errors logged by other code since the last load() count
    // too.
    return Log::errorCount() - errorBase_;
}

}  // namespace eng
